// The shell's standard menu bar: application (hide, quit), File (close
// window), Edit (undo, redo, cut, copy, paste, select all), View (full
// screen), Window (minimise, zoom), Help (about). Main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace ledgora::platform::gtk {

struct AboutInfo {
  std::string product_name;
  std::string version;
  std::string description;
};

// Returns a floating menu bar acting on `window` and `view`; `about` must
// outlive the window.
GtkWidget* build_menu_bar(GtkWindow* window, WebKitWebView* view, const AboutInfo& about);

}  // namespace ledgora::platform::gtk
