// Placeholder until the callback listener module is wired in.
#include "lib/commands/own_commands.h"

namespace ledgora::commands {

void register_auth_callback_listen(CommandTable& table) {
  table.add_sync("auth_callback_listen",
                 [](const nlohmann::json&, CommandContext&) -> Result<nlohmann::json> {
                   return make_error("auth_callback_listen is not available yet");
                 });
}

}  // namespace ledgora::commands
