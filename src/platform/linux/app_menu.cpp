#include "platform/linux/app_menu.h"

namespace ledgora::platform::gtk {
namespace {

struct MenuContext {
  GtkWindow* window;
  WebKitWebView* view;
  const AboutInfo* about;
};

using Action = void (*)(const MenuContext&);

GtkWidget* add_menu(GtkWidget* bar, const char* label) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
  return menu;
}

void add_item(GtkWidget* menu, const char* label, Action action, MenuContext* ctx,
              GtkAccelGroup* accel = nullptr, guint key = 0,
              GdkModifierType mods = static_cast<GdkModifierType>(0)) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_object_set_data(G_OBJECT(item), "ledgora-action", reinterpret_cast<gpointer>(action));
  g_signal_connect(
      item, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer data) {
        auto act = reinterpret_cast<Action>(g_object_get_data(G_OBJECT(self), "ledgora-action"));
        act(*static_cast<MenuContext*>(data));
      }),
      ctx);
  if (accel != nullptr && key != 0) {
    gtk_widget_add_accelerator(item, "activate", accel, key, mods, GTK_ACCEL_VISIBLE);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

void add_separator(GtkWidget* menu) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
}

void edit(const MenuContext& c, const char* command) {
  webkit_web_view_execute_editing_command(c.view, command);
}

void show_about(const MenuContext& c) {
  gtk_show_about_dialog(c.window, "program-name", c.about->product_name.c_str(), "version",
                        c.about->version.c_str(), "comments", c.about->description.c_str(),
                        nullptr);
}

void toggle_fullscreen(const MenuContext& c) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(c.window));
  const bool full = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
  if (full) {
    gtk_window_unfullscreen(c.window);
  } else {
    gtk_window_fullscreen(c.window);
  }
}

void toggle_maximize(const MenuContext& c) {
  if (gtk_window_is_maximized(c.window)) {
    gtk_window_unmaximize(c.window);
  } else {
    gtk_window_maximize(c.window);
  }
}

}  // namespace

GtkWidget* build_menu_bar(GtkWindow* window, WebKitWebView* view, const AboutInfo& about) {
  auto* ctx = new MenuContext{window, view, &about};
  GtkWidget* bar = gtk_menu_bar_new();
  g_object_set_data_full(G_OBJECT(bar), "ledgora-menu-context", ctx,
                         [](gpointer p) { delete static_cast<MenuContext*>(p); });
  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accel);
  g_object_unref(accel);

  // The web view handles its own editing keys; the Edit items carry no accelerators
  // so a key press is not handled twice.
  GtkWidget* app = add_menu(bar, ("_" + about.product_name).c_str());
  add_item(
      app, "_Hide", [](const MenuContext& c) { gtk_window_iconify(c.window); }, ctx);
  add_separator(app);
  add_item(
      app, "_Quit", [](const MenuContext& c) { gtk_window_close(c.window); }, ctx, accel, GDK_KEY_q,
      GDK_CONTROL_MASK);

  GtkWidget* file = add_menu(bar, "_File");
  add_item(
      file, "_Close Window", [](const MenuContext& c) { gtk_window_close(c.window); }, ctx, accel,
      GDK_KEY_w, GDK_CONTROL_MASK);

  GtkWidget* edit_menu = add_menu(bar, "_Edit");
  add_item(
      edit_menu, "_Undo", [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_UNDO); }, ctx);
  add_item(
      edit_menu, "_Redo", [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_REDO); }, ctx);
  add_separator(edit_menu);
  add_item(
      edit_menu, "Cu_t", [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_CUT); }, ctx);
  add_item(
      edit_menu, "_Copy", [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_COPY); }, ctx);
  add_item(
      edit_menu, "_Paste", [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_PASTE); },
      ctx);
  add_item(
      edit_menu, "Select _All",
      [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_SELECT_ALL); }, ctx);

  GtkWidget* view_menu = add_menu(bar, "_View");
  add_item(view_menu, "_Full Screen", toggle_fullscreen, ctx, accel, GDK_KEY_F11,
           static_cast<GdkModifierType>(0));

  GtkWidget* window_menu = add_menu(bar, "_Window");
  add_item(
      window_menu, "_Minimize", [](const MenuContext& c) { gtk_window_iconify(c.window); }, ctx);
  add_item(window_menu, "_Zoom", toggle_maximize, ctx);

  GtkWidget* help = add_menu(bar, "_Help");
  add_item(help, ("_About " + about.product_name).c_str(), show_about, ctx);
  return bar;
}

}  // namespace ledgora::platform::gtk
