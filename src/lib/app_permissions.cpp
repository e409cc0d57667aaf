/*
 * Builds the permission set that ties a table of callable commands to one window label and one
 * origin. A grant holds a command name, its argument fields and, where the field types cannot
 * express the rule, a check function. The checks read required keys with at() and get, which throw
 * on a missing key or a wrong type, so the arguments must have passed the field table before a
 * check runs. A command needs an entry here as well as a handler in the command table.
 */
#include "lib/app_permissions.h"

#include <nlohmann/json.hpp>

#include "lib/app_context.h"
#include "lib/event_hub.h"
#include "lib/url_scope.h"
#include "scale/scale_settings.h"

namespace ledgora {
namespace {

using namespace bridge::schema;
using bridge::CommandGrant;
using Json = nlohmann::json;

// The largest unsigned 32-bit value, the same upper limit that channel() puts on callback ids.
// Ranges that use it start at 1, so an id of 0 is refused.
constexpr long long kMaxId = 4294967295LL;

Status check_event(const Json& args) {
  return EventHub::check_name(args.at("event").get<std::string>());
}

// A null `with` counts as absent, as it does for an optional field, while a string is refused
// whatever it names. The url then has to pass the same opener scope that Application applies to
// links leaving the app.
Status check_open_url(const Json& args) {
  if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
    return make_error("opening a url with a chosen application is not supported");
  }
  return bridge::UrlScope::opener_default().check(args.at("url").get<std::string>());
}

// Parses the settings only to see whether they are valid and drops the result. For scale_open the
// whole argument object arrives here, `onReading` included, so settings_from_json has to accept
// keys beyond the line settings.
Status check_scale_line(const Json& args) {
  if (auto settings = scale::settings_from_json(args); !settings) return settings.error();
  return {};
}

// Missing or null settings are valid and skip the parser. Otherwise the nested object gets the
// same check as the arguments of scale_open, which keeps both commands under one set of rules.
Status check_scale_settings(const Json& args) {
  const auto it = args.find("settings");
  return it == args.end() || it->is_null() ? Status{} : check_scale_line(*it);
}

Status check_scale_device(const Json& args) {
  return platform::check_serial_device_path(args.at("device").get<std::string>());
}

std::vector<CommandGrant> grants() {
  // Entries read as name, fields, extra check; an empty last part means that the field table is
  // the whole test. `object({})` lists no keys and so accepts any object, which is why
  // scale_settings_set relies on its check for the contents. Integer bounds are inclusive:
  // `integer(7, 8)` takes 7 and 8 only. A required field of type any() still refuses null, because
  // a null there counts as a missing key.
  std::vector<CommandGrant> g = {
      // Own commands.
      {"clerk_fetch",
       {required("request", object({
                                required("url", string()),
                                required("method", string()),
                                required("headers", array_of(tuple({string(), string()}))),
                                optional("body", nullable(array_of(byte()))),
                            }))},
       {}},
      {"secret_get", {required("key", string())}, {}},
      {"secret_set", {required("key", string()), required("value", string())}, {}},
      {"secret_delete", {required("key", string())}, {}},
      {"auth_callback_listen", {}, {}},
      // The scale beside this computer.
      {"scale_ports", {}, {}},
      {"scale_settings_get", {}, {}},
      {"scale_settings_set", {optional("settings", nullable(object({})))}, check_scale_settings},
      {"scale_open",
       {required("device", string()), required("baud", integer(1200, 115200)),
        required("dataBits", integer(7, 8)), required("parity", string()),
        required("stopBits", integer(1, 2)), required("onReading", channel())},
       check_scale_line},
      {"scale_close", {required("device", string())}, check_scale_device},
      // The paper of the page's next print.
      {"print_paper", {required("paper", string()), optional("lengthMm", number())}, {}},
      // Only registered with --automation; the name is checked by the command.
      {"print_to_pdf", {required("fileName", string())}, {}},
      // URL opener.
      {"opener_open_url", {required("url", string()), optional("with", string())}, check_open_url},
      // Events.
      {"event_listen",
       {required("event", string()), optional("target", any()),
        required("handler", integer(1, kMaxId))},
       check_event},
      {"event_unlisten",
       {required("event", string()), required("eventId", integer(1, kMaxId))},
       check_event},
      {"event_emit", {required("event", string()), optional("payload", any())}, check_event},
      {"event_emit_to",
       {required("target", any()), required("event", string()), optional("payload", any())},
       check_event},
      // Updater: check, download, install, download and install.
      {"updater_check", {optional("headers", array_of(tuple({string(), string()})))}, {}},
      {"updater_download",
       {required("rid", integer(1, kMaxId)), required("onEvent", channel()),
        optional("headers", array_of(tuple({string(), string()})))},
       {}},
      {"updater_install",
       {required("rid", integer(1, kMaxId)), required("bytesRid", integer(1, kMaxId))},
       {}},
      {"updater_download_and_install",
       {required("rid", integer(1, kMaxId)), required("onEvent", channel()),
        optional("headers", array_of(tuple({string(), string()})))},
       {}},
      // Resources and process: restart only, never exit.
      {"resources_close", {required("rid", integer(1, kMaxId))}, {}},
      {"process_restart", {}, {}},
      // Closing the window: the page only says whether it holds unsaved input
      // and answers a close request; it never closes the window by itself.
      {"window_hold_close", {required("held", boolean())}, {}},
      {"window_answer_close", {required("close", boolean())}, {}},
  };
  // Read-only window queries, the maximize toggle and dragging; app information.
  for (const char* name :
       {"window_inner_size", "window_outer_size", "window_outer_position", "window_scale_factor",
        "window_title", "window_theme", "window_is_focused", "window_is_maximized",
        "window_is_minimized", "window_is_visible", "window_is_resizable", "window_is_decorated",
        "window_is_fullscreen", "window_toggle_maximize", "window_start_dragging", "app_version",
        "app_name", "app_identifier", "app_shell_version"}) {
    // These commands share one shape, no argument fields and no extra check, so the name is
    // enough. A command that takes arguments belongs in the table above, where its fields are
    // declared.
    g.push_back(CommandGrant{name, {}, {}});
  }
  return g;
}

}  // namespace

bridge::PermissionSet app_permissions() {
  return bridge::PermissionSet(bridge::Capability{.windows = {std::string(kMainWindowLabel)},
                                                  .origin = std::string(kAppOrigin)},
                               grants());
}

}  // namespace ledgora
