// print_paper {paper: "a4" | "a5" | "roll80", lengthMm?: number} -> null: the
// page's next print goes on that paper (WebKit ignores CSS @page sizes), a
// roll's page as long as the page measured it; later prints are A4.
#pragma once

#include "lib/command_table.h"

namespace ledgora::commands {

// Sync: the page setup lives on the main thread.
void register_print_paper(CommandTable& table);

}  // namespace ledgora::commands
