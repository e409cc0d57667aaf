// clerk_fetch: the bridge's side of the Frontend-API relay (clerk_fapi).
#include "clerk_fapi/clerk_fetch.h"
#include "clerk_fapi/fapi_json.h"
#include "lib/commands/own_commands.h"

namespace ledgora::commands {

void register_clerk_fetch(CommandTable& table) {
  // Runs on a worker thread; clerk_fetch and the shared config are thread-safe.
  table.add_async(
      "clerk_fetch", [](const nlohmann::json& args, CommandContext&) -> Result<nlohmann::json> {
        auto request = clerk_fapi::request_from_json(args.at("request"));
        if (!request) return request.error();
        const auto& config = clerk_fapi::build_relay_config();
        if (!config) return config.error();
        auto response = clerk_fapi::clerk_fetch(request.value(), config.value());
        if (!response) return response.error();
        // The bridge's JSON type keeps keys sorted; the UI reads them by name.
        return nlohmann::json::parse(clerk_fapi::response_to_json(response.value()).dump());
      });
}

}  // namespace ledgora::commands
