/*
 * Loads the icons from the resource compiled into the program and gives them to GTK. app_icons()
 * registers the resource before its first lookup and stops at the first size that fails, so
 * callers get the full set or an error. set_app_icon() logs that error and goes on.
 */
#include "platform/linux/app_icon.h"

#include <string>

#include "platform/linux/glib_error.h"

extern "C" void ledgora_icons_register_resource(void);

namespace ledgora::platform::gtk {
namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

void register_icons() {
  // A static local is initialized once, so later calls do not register the resource again.
  static const bool registered = [] {
    ledgora_icons_register_resource();
    return true;
  }();
  (void)registered;
}

}  // namespace

Result<std::vector<GObjectPtr<GdkPixbuf>>> app_icons() {
  register_icons();
  std::vector<GObjectPtr<GdkPixbuf>> icons;
  for (int size : kSizes) {
    const std::string path = "/tr/com/ledgora/desktop/icons/" + std::to_string(size) + ".png";
    GError* error = nullptr;
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_resource(path.c_str(), &error));
    if (!pixbuf) return from_gerror(error, "icon " + path);
    icons.push_back(std::move(pixbuf));
  }
  return icons;
}

void set_app_icon(GtkWindow* window) {
  auto icons = app_icons();
  if (!icons) {
    g_warning("%s", icons.error().message.c_str());
    return;
  }
  GList* list = nullptr;
  for (const auto& icon : *icons) list = g_list_append(list, icon.get());
  gtk_window_set_default_icon_list(list);
  gtk_window_set_icon_list(window, list);
  // Frees the list nodes only; the pixbufs belong to `icons`, and GTK holds its own references.
  g_list_free(list);
}

}  // namespace ledgora::platform::gtk
