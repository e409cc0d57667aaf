// libFuzzer target: argument validation of the native commands, from the
// bridge's JSON to the point where a command would touch the network or the
// credential store. The first byte picks the command, the rest is its JSON.
// Whatever the bridge's argument table lets through must be accepted by the
// command's own reading of it, and the other way round.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "clerk_fapi/fapi_host.h"
#include "clerk_fapi/fapi_json.h"
#include "clerk_fapi/prepared_request.h"
#include "lib/app_permissions.h"
#include "secrets/secret_store.h"

namespace {

const std::vector<ledgora::bridge::Field>& argument_table(const std::string& command) {
  static const auto permissions = ledgora::app_permissions();
  for (const auto& grant : permissions.granted()) {
    if (grant.name == command) return grant.args;
  }
  std::abort();
}

const clerk_fapi::RelayConfig kConfig{"clerk.ledgora.com.tr", ".clerk.accounts.dev", nullptr};

// Records whether the secret store reached the credential store at all.
class WatchingStore final : public secrets::CredentialStore {
 public:
  bool touched = false;
  ledgora::Result<std::optional<std::string>> lookup(std::string_view) override {
    touched = true;
    return std::optional<std::string>();
  }
  ledgora::Status store(std::string_view, std::string_view) override {
    touched = true;
    return {};
  }
  ledgora::Status remove(std::string_view) override {
    touched = true;
    return {};
  }
};

void check_clerk_fetch(const nlohmann::json& args) {
  const bool bridge_accepts =
      ledgora::bridge::validate_arguments(argument_table("clerk_fetch"), args).ok();
  if (!args.is_object() || !args.contains("request")) {
    if (bridge_accepts) std::abort();
    return;
  }
  const auto request = clerk_fapi::request_from_json(args["request"]);
  if (request.ok() != bridge_accepts) std::abort();
  if (!request) return;
  const auto prepared = clerk_fapi::prepare_request(request.value(), kConfig);
  if (!prepared) return;
  // Whatever passes goes over https to an accepted host, without origin.
  const auto scheme = prepared.value().url.part(CURLUPART_SCHEME);
  const auto host = prepared.value().url.part(CURLUPART_HOST);
  if (!scheme || scheme.value() != "https") std::abort();
  if (!host || !clerk_fapi::is_fapi_host(host.value(), kConfig.production_host, kConfig.dev_suffix))
    std::abort();
  for (const auto& [name, value] : prepared.value().headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "origin") std::abort();
    if (value.find_first_of("\r\n") != std::string::npos) std::abort();
  }
}

void check_secret(const nlohmann::json& args, int command) {
  if (!args.is_object() || !args.contains("key") || !args["key"].is_string()) return;
  const std::string key = args["key"].get<std::string>();
  // The bridge's type check: `value` of secret_set must be text.
  const auto value = args.find("value");
  if (command == 1 && (value == args.end() || !value->is_string())) return;
  WatchingStore watching;
  secrets::SecretStore store(watching, "/nonexistent-fuzz-dir/secrets");
  bool ok = false;
  if (command == 0) ok = store.get(key).ok();
  if (command == 1) ok = store.set(key, value->get<std::string>()).ok();
  if (command == 2) ok = store.remove(key).ok();
  const bool allowed = key == secrets::kClientTokenKey;
  // A refused key never reaches the credential store; the allowed one always does.
  if (watching.touched != allowed || ok != allowed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto args = nlohmann::json::parse(data + 1, data + size, nullptr, false);
  if (args.is_discarded()) return 0;
  switch (data[0] % 4) {
    case 0:
      check_clerk_fetch(args);
      break;
    default:
      check_secret(args, data[0] % 4 - 1);
      break;
  }
  return 0;
}
