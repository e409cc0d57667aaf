// secret_get / secret_set / secret_delete: the bridge's side of the secret
// store (secrets) on the Secret Service.
#include <memory>

#include "ledgora/build_settings.h"
#include "lib/commands/own_commands.h"
#include "secrets/linux/secret_service_store.h"
#include "secrets/secret_store.h"

namespace ledgora::commands {
namespace {

// Main thread only, like the three commands; built on first use.
secrets::SecretStore& store(CommandContext& ctx) {
  static secrets::SecretServiceStore keyring{std::string(settings::kAPP_IDENTIFIER)};
  // Without a data directory there is no secret file to take over.
  static secrets::SecretStore instance{keyring, ctx.app_data_dir().empty()
                                                    ? std::filesystem::path()
                                                    : ctx.app_data_dir() / "secrets"};
  return instance;
}

}  // namespace

void register_secret_commands(CommandTable& table) {
  table.add_sync("secret_get",
                 [](const nlohmann::json& args, CommandContext& ctx) -> Result<nlohmann::json> {
                   auto value = store(ctx).get(args.at("key").get<std::string>());
                   if (!value) return value.error();
                   if (!value.value()) return nlohmann::json(nullptr);
                   return nlohmann::json(*value.value());
                 });
  table.add_sync(
      "secret_set", [](const nlohmann::json& args, CommandContext& ctx) -> Result<nlohmann::json> {
        auto stored =
            store(ctx).set(args.at("key").get<std::string>(), args.at("value").get<std::string>());
        if (!stored) return stored.error();
        return nlohmann::json(nullptr);
      });
  table.add_sync("secret_delete",
                 [](const nlohmann::json& args, CommandContext& ctx) -> Result<nlohmann::json> {
                   auto removed = store(ctx).remove(args.at("key").get<std::string>());
                   if (!removed) return removed.error();
                   return nlohmann::json(nullptr);
                 });
}

}  // namespace ledgora::commands
