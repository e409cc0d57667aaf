// The application icon, compiled into the program, so the window shows it
// whether or not the icon theme has it (a build run from the checkout).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <vector>

#include "ledgora/result.h"
#include "platform/linux/gobject_ptr.h"

namespace ledgora::platform::gtk {

// The icon at each compiled-in size, smallest first.
Result<std::vector<GObjectPtr<GdkPixbuf>>> app_icons();

// Makes the icons the window's (and every later window's) icon. A missing
// icon leaves the window without one, which is no reason to fail.
void set_app_icon(GtkWindow* window);

}  // namespace ledgora::platform::gtk
