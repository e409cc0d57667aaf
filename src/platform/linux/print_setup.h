// Printing from the page (window.print()): A4 with the margins the app's
// printed lists are laid out for, and the printer chosen last time in this run.
#pragma once

#include <webkit2/webkit2.h>

namespace ledgora::platform::gtk {

// Answers the view's print requests with the print dialog over `parent`.
// Main thread only; lives as long as the view.
void attach_print_setup(WebKitWebView* view, GtkWindow* parent);

}  // namespace ledgora::platform::gtk
