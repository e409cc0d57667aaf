// Printing the page to a PDF file without the print dialog, for end-to-end
// tests of printed documents: the page's next print request (window.print())
// goes to the file with the same A4 page setup as a print from the dialog.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "ledgora/result.h"

namespace ledgora::platform::gtk {

// Main thread only. Arms the next print request of the page to write `file`;
// `done` runs once on the main thread when the file is complete or printing
// failed. Arming again replaces the earlier request, whose `done` gets an error.
void print_next_to_pdf(std::filesystem::path file, std::function<void(Status)> done);

// Main thread only. Drops an armed request; its `done` gets an error.
void cancel_print_to_pdf();

// For the view's print handler, after it set the page setup: when a request is
// armed, starts printing `operation` to its file and gives true.
bool print_armed_to_pdf(WebKitPrintOperation* operation);

}  // namespace ledgora::platform::gtk
