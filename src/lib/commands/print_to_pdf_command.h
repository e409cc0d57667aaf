// print_to_pdf {fileName} -> absolute path of the PDF: prints the page as it
// stands (its print style, on the paper it asked for last) to
// <app data dir>/prints/<fileName> without the print dialog; answers once the
// file is complete. Registered only when the program runs with --automation,
// for end-to-end tests of printouts.
#pragma once

#include <filesystem>
#include <string_view>

#include "ledgora/result.h"
#include "lib/command_table.h"

namespace ledgora::commands {

// Async: the worker waits for the print, at most a minute.
void register_print_to_pdf(CommandTable& table);

// `name` inside `dir`: a plain file name of letters, digits, '-', '_' and
// '.', not starting with '.', ending in ".pdf", at most 100 bytes. Anything
// else (a separator, "..", another extension) is refused, so the file stays in `dir`.
Result<std::filesystem::path> pdf_target(const std::filesystem::path& dir, std::string_view name);

}  // namespace ledgora::commands
