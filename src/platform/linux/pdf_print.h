// Printing the page to a PDF file without the print dialog, for end-to-end
// tests of printed documents. A page driven by WebDriver never gets its
// window.print() to the shell, so the test prints the page itself once the
// page has put its print document up: with the page setup a print from the
// dialog would have (the paper the page asked for last, else A4).
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "ledgora/result.h"

namespace ledgora::platform::gtk {

// Main thread only. The view printed by print_page_to_pdf(); null to forget it.
void set_pdf_print_view(WebKitWebView* view);

// Main thread only. Prints the view's page now to `file`; `done` runs once on
// the main thread when the file is complete or printing failed. A second
// request while one prints is refused.
void print_page_to_pdf(std::filesystem::path file, std::function<void(Status)> done);

}  // namespace ledgora::platform::gtk
