/*
 * Checks the paper and the optional roll length a page asks for, then hands both to the platform's
 * print setup. The request is passed on only after the last check, so a refused call leaves the
 * pending choice as it was.
 */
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
                   platform::gtk::PaperRequest request{*paper};
                   // A missing key and an explicit null mean the same: no measured length, so
                   // roll_length_mm keeps its default.
                   if (args.contains("lengthMm") && !args["lengthMm"].is_null()) {
                     if (*paper != platform::gtk::PrintPaper::kRoll80)
                       return make_error("print_paper: only roll80 takes a length");
                     const double length = args["lengthMm"].get<double>();
                     // Written as a negated range so that a NaN, which fails both comparisons, is
                     // refused too. Both limits themselves are accepted.
                     if (!(length >= platform::gtk::kMinRollLengthMm &&
                           length <= platform::gtk::kMaxRollLengthMm))
                       return make_error("print_paper: lengthMm must be between 40 and 1000");
                     request.roll_length_mm = length;
                   }
                   platform::gtk::use_paper_for_next_print(request);
                   return nlohmann::json(nullptr);
                 });
}

}  // namespace ledgora::commands
