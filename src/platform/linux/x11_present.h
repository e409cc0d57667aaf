// X11 only, kept apart because Xlib's headers define macros (Status, ...)
// that clash with ours. Main thread.
#pragma once

#include <gtk/gtk.h>

namespace ledgora::platform::gtk {

// Presents `window` with the X server's current time; false when the window
// is not on X11 (the caller falls back to gtk_window_present).
bool present_with_server_time(GtkWindow* window);

}  // namespace ledgora::platform::gtk
