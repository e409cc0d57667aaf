/*
 * Turns the command line into a StackOptions. Build settings supply the defaults first, then the
 * command is checked, and then the options are read from left to right, so the last of a repeated
 * option wins. Parsing stops at the first problem and returns it as an error, with the usage text
 * when the command is absent or a word is unknown. Nothing here touches the disk or the network.
 */
#include "stack_options.h"

#include "ledgora/build_settings.h"

namespace ledgora::server {
namespace {

// Accepts plain digits only, so "-1" and "+5" are answered with "needs a number". Nine digits at
// most means the largest value, 999999999, fits an int and std::stoi cannot overflow. Both bounds
// are inclusive.
Result<int> number(const std::string& flag, const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return make_error(flag + " needs a number");
  const int value = std::stoi(text);
  if (value < low || value > high)
    return make_error(flag + " must be between " + std::to_string(low) + " and " +
                      std::to_string(high));
  return value;
}

// For build settings, not user input: text that does not start with a number makes std::stoi
// throw.
int setting_port(std::string_view text) { return std::stoi(std::string(text)); }

}  // namespace

std::string usage() {
  return "usage: ledgora-server serve|seed [--demo]|reset [--data DIR] [--api-port N] "
         "[--auth-port N] [--web-port N] [--updates-port N] [--password-min-length N] "
         "[--google] [--usernames] [--reverification-max-age SECONDS] [--demo-password TEXT]";
}

Result<StackOptions> parse_stack_options(const std::vector<std::string>& args) {
  StackOptions o;
  o.data_dir = std::string(settings::kSERVER_DATA_DIR);
  o.ca_file = std::string(settings::kLOCAL_CA_FILE);
  o.api_port = setting_port(settings::kSERVER_API_PORT);
  o.auth_port = setting_port(settings::kSERVER_AUTH_PORT);
  o.web_port = setting_port(settings::kSERVER_WEB_PORT);
  o.updates_port = setting_port(settings::kSERVER_UPDATES_PORT);
  // Demo accounts only; documented in the README.
  o.demo_password = "Findik.2024";
  if (args.empty()) return make_error(usage());
  o.command = args[0];
  if (o.command != "serve" && o.command != "seed" && o.command != "reset")
    return make_error("unknown command " + o.command + "\n" + usage());

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i onto it, so the loop does not read it as an option. For
    // "--api-port 8080", i goes from the flag to 8080 and the loop then steps past it. a still
    // refers to the flag, which keeps error messages right.
    auto value = [&]() -> Result<std::string> {
      if (i + 1 >= args.size()) return make_error(a + " needs a value");
      return args[++i];
    };
    // Writes to out only after the value has passed. 0 is allowed and leaves the choice of port to
    // the system.
    auto port = [&](int& out) -> Status {
      auto v = value();
      if (!v) return v.error();
      auto n = number(a, v.value(), 0, 65535);
      if (!n) return n.error();
      out = n.value();
      return {};
    };
    // Starts as success; only the port branches assign it, and the check after the chain returns
    // their error.
    Status st;
    if (a == "--data") {
      auto v = value();
      if (!v) return v.error();
      o.data_dir = v.value();
    } else if (a == "--ca") {
      auto v = value();
      if (!v) return v.error();
      o.ca_file = v.value();
    } else if (a == "--api-port")
      st = port(o.api_port);
    else if (a == "--auth-port")
      st = port(o.auth_port);
    else if (a == "--web-port")
      st = port(o.web_port);
    else if (a == "--updates-port")
      st = port(o.updates_port);
    else if (a == "--demo")
      o.demo = true;
    else if (a == "--google")
      o.auth.google_enabled = true;
    else if (a == "--usernames")
      o.auth.usernames_enabled = true;
    else if (a == "--demo-password") {
      auto v = value();
      if (!v) return v.error();
      o.demo_password = v.value();
    } else if (a == "--password-min-length") {
      auto v = value();
      if (!v) return v.error();
      // 0 passes the range check and is turned into 8 below, while 1 to 72 are kept as given.
      auto n = number(a, v.value(), 0, 72);
      if (!n) return n.error();
      // The service treats 0 as "not set", which means 8.
      o.auth.password_min_length = n.value() == 0 ? 8 : n.value();
    } else if (a == "--reverification-max-age") {
      auto v = value();
      if (!v) return v.error();
      // The upper limit is seven days, 604800 seconds.
      auto n = number(a, v.value(), 0, 7 * 24 * 3600);
      if (!n) return n.error();
      o.auth.reverification_max_age_seconds = n.value();
    } else {
      return make_error("unknown option " + a + "\n" + usage());
    }
    if (!st) return st.error();
  }
  // Checked after the loop, so it covers the build setting as well as an empty --data value.
  if (o.data_dir.empty()) return make_error("--data needs a directory");
  return o;
}

}  // namespace ledgora::server
