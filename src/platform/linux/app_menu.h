// The shell's standard menu bar, in Turkish: Dosya (close window, quit),
// Düzen (undo, redo, cut, copy, paste, select all), Görünüm (zoom, full
// screen), Pencere (minimise, maximise), Yardım (about). Main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace ledgora::platform::gtk {

struct AboutInfo {
  std::string product_name;
  std::string version;
};

// Returns a floating menu bar acting on `window` and `view`; `about` must
// outlive the window. Its accelerators are installed on `window`.
GtkWidget* build_menu_bar(GtkWindow* window, WebKitWebView* view, const AboutInfo& about);

}  // namespace ledgora::platform::gtk
