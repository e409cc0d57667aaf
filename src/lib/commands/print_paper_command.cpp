#include "lib/commands/print_paper_command.h"

#include <string>

#include "platform/linux/print_setup.h"

namespace ledgora::commands {

void register_print_paper(CommandTable& table) {
  table.add_sync("print_paper",
                 [](const nlohmann::json& args, CommandContext&) -> Result<nlohmann::json> {
                   const auto name = args.at("paper").get<std::string>();
                   const auto paper = platform::gtk::print_paper_from_name(name);
                   if (!paper) {
                     return make_error("print_paper: paper must be a4, a5 or roll80, got \"" +
                                       name.substr(0, 20) + "\"");
                   }
                   platform::gtk::use_paper_for_next_print(*paper);
                   return nlohmann::json(nullptr);
                 });
}

}  // namespace ledgora::commands
