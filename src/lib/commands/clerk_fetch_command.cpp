// Placeholder until the relay module is wired in.
#include "lib/commands/own_commands.h"

namespace ledgora::commands {

void register_clerk_fetch(CommandTable& table) {
  table.add_async("clerk_fetch", [](const nlohmann::json&, CommandContext&) -> Result<nlohmann::json> {
    return make_error("clerk_fetch is not available yet");
  });
}

}  // namespace ledgora::commands
