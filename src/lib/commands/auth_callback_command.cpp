// auth_callback_listen: the bridge's side of the sign-in callback listener.
#include "auth_callback/listener.h"
#include "lib/commands/own_commands.h"

namespace ledgora::commands {

void register_auth_callback_listen(CommandTable& table) {
  table.add_sync("auth_callback_listen",
                 [](const nlohmann::json&, CommandContext& ctx) -> Result<nlohmann::json> {
                   // The listener thread calls back; emit() and focus_main_window() are
                   // thread-safe and reach the UI and the window on the main thread. The
                   // context is the bridge, which lives as long as the program.
                   CommandContext* context = &ctx;
                   auto port = auth_callback::listen([context](std::string query) {
                     context->emit("auth-callback", std::move(query));
                     context->focus_main_window();
                   });
                   if (!port) return port.error();
                   return nlohmann::json(port.value());
                 });
}

}  // namespace ledgora::commands
