// Placeholders until the secret store module is wired in.
#include "lib/commands/own_commands.h"

namespace ledgora::commands {

void register_secret_commands(CommandTable& table) {
  for (const char* name : {"secret_get", "secret_set", "secret_delete"}) {
    table.add_sync(name, [name](const nlohmann::json&, CommandContext&) -> Result<nlohmann::json> {
      return make_error(std::string(name) + " is not available yet");
    });
  }
}

}  // namespace ledgora::commands
