/*
 * Presents a window with a timestamp asked of the X server, refusing one that is unrealised or not
 * on X11.
 */
#include "platform/linux/x11_present.h"

#include <gdk/gdkx.h>

namespace ledgora::platform::gtk {

bool present_with_server_time(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return false;
  gtk_window_present_with_time(window, gdk_x11_get_server_time(gdk));
  return true;
}

}  // namespace ledgora::platform::gtk
