/*
 * Builds the window's menu bar and carries out its commands on the window and the web view. Each
 * item stores its action as a plain function, and one shared handler calls it with the MenuContext
 * that all items of the bar use. Keys come in two kinds: bind() makes GTK act on them, while
 * show_key() only displays them for editing commands the web view handles itself. The context
 * lives as long as the bar, but it merely points to the window, the view and the AboutInfo.
 */
#include "platform/linux/app_menu.h"

#include <initializer_list>

#include "lib/zoom_levels.h"

namespace ledgora::platform::gtk {
namespace {

constexpr char kComments[] = "Fındık alım noktaları için ticaret defteri";
constexpr char kLicense[] =
    "Ledgora aşağıdaki açık kaynak kitaplıkları kullanır; her biri kendi lisansıyla "
    "dağıtılır ve programa paylaşılan kitaplık olarak bağlanır:\n\n"
    "• GTK, GLib, libsoup, libsecret: GNU LGPL\n"
    "• WebKitGTK: GNU LGPL ve BSD lisansları\n"
    "• libcurl: curl lisansı\n"
    "• OpenSSL: Apache Lisansı 2.0\n"
    "• libsodium: ISC lisansı\n"
    "• Brotli, nlohmann/json: MIT lisansı\n\n"
    "Lisans metinleri ve kaynak kodlarına erişim bilgileri, dağıtımın bu kitaplıklara ait "
    "paketlerinde (/usr/share/doc) bulunur.";

// What the actions work on. The pointers own nothing, so the AboutInfo passed to build_menu_bar()
// must outlive the menu, because show_about() reads it at the time of the click.
struct MenuContext {
  GtkWindow* window;
  WebKitWebView* view;
  const AboutInfo* about;
};

using Action = void (*)(const MenuContext&);

struct Key {
  guint key;
  GdkModifierType mods;
};

constexpr auto kCtrl = GDK_CONTROL_MASK;
constexpr auto kCtrlShift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
// For keys that work alone, such as F11.
constexpr auto kNone = static_cast<GdkModifierType>(0);

// Returns the submenu, not the item in the bar, because that is where the callers append. An
// underscore in a label marks the letter that picks the entry from the keyboard.
GtkWidget* add_menu(GtkWidget* bar, const char* label) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
  return menu;
}

GtkWidget* add_item(GtkWidget* menu, const char* label, Action action, MenuContext* ctx) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  // The signal passes a single user pointer, which is taken by the context, so the action travels
  // on the item itself. Action must stay a plain function pointer for this: a lambda with captures
  // would not convert to it.
  g_object_set_data(G_OBJECT(item), "ledgora-action", reinterpret_cast<gpointer>(action));
  g_signal_connect(
      item, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer data) {
        auto act = reinterpret_cast<Action>(g_object_get_data(G_OBJECT(self), "ledgora-action"));
        act(*static_cast<MenuContext*>(data));
      }),
      ctx);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

// The first key is shown beside the item; the others are alternatives
// (keypad, keyboard layouts) that do the same.
void bind(GtkWidget* item, GtkAccelGroup* accel, std::initializer_list<Key> keys) {
  bool first = true;
  for (const Key& k : keys) {
    // The key emits the same "activate" signal as a click, so both run the action stored by
    // add_item(). For zooming in, Ctrl and plus is displayed, while Ctrl and equal works unseen.
    gtk_widget_add_accelerator(item, "activate", accel, k.key, k.mods,
                               first ? GTK_ACCEL_VISIBLE : static_cast<GtkAccelFlags>(0));
    first = false;
  }
}

// Shows the key without binding it: the web view handles its own editing
// keys, and a binding here would take them from text fields.
void show_key(GtkWidget* item, Key key) {
  // The child of an item made with a label is a GtkAccelLabel; an item with any other child would
  // fail this cast.
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key.key, key.mods);
}

void add_separator(GtkWidget* menu) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
}

// Takes no accelerator group, unlike bind(), so the key stays with the web view.
void add_edit_item(GtkWidget* menu, const char* label, Action action, MenuContext* ctx, Key key) {
  show_key(add_item(menu, label, action, ctx), key);
}

// Acts on whatever has the focus or selection in the page.
void edit(const MenuContext& c, const char* command) {
  webkit_web_view_execute_editing_command(c.view, command);
}

void show_about(const MenuContext& c) {
  const std::string title = c.about->product_name + " Hakkında";
  // The arguments are property names and values in pairs, and the nullptr ends them. A new
  // property must go in before it as a full pair.
  gtk_show_about_dialog(c.window, "title", title.c_str(), "program-name",
                        c.about->product_name.c_str(), "version", c.about->version.c_str(),
                        "comments", kComments, "license-type", GTK_LICENSE_CUSTOM, "license",
                        kLicense, "wrap-license", TRUE, nullptr);
}

void toggle_fullscreen(const MenuContext& c) {
  // There is no GdkWindow until the widget is realized; that counts as not fullscreen. The state
  // is asked for each time instead of kept in a flag, so a change made by the window manager is
  // seen too.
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

void zoom_in(const MenuContext& c) {
  // Starts from the view's present level, not a remembered one. At the largest step larger()
  // returns that step again, so repeating the command changes nothing.
  webkit_web_view_set_zoom_level(c.view, zoom::larger(webkit_web_view_get_zoom_level(c.view)));
}

void zoom_out(const MenuContext& c) {
  webkit_web_view_set_zoom_level(c.view, zoom::smaller(webkit_web_view_get_zoom_level(c.view)));
}

void zoom_reset(const MenuContext& c) { webkit_web_view_set_zoom_level(c.view, zoom::kDefault); }

// Closing goes through the window's close request, so unsaved input is asked about.
void close_window(const MenuContext& c) { gtk_window_close(c.window); }

}  // namespace

GtkWidget* build_menu_bar(GtkWindow* window, WebKitWebView* view, const AboutInfo& about) {
  auto* ctx = new MenuContext{window, view, &about};
  GtkWidget* bar = gtk_menu_bar_new();
  // Ties the context to the bar: it is deleted when the bar is finalized. The items' handlers hold
  // the same raw pointer, so they must not be activated after that.
  g_object_set_data_full(G_OBJECT(bar), "ledgora-menu-context", ctx,
                         [](gpointer p) { delete static_cast<MenuContext*>(p); });
  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accel);
  // The window holds its own reference, which keeps `accel` valid for the bind() calls below; this
  // drops only the one from creation.
  g_object_unref(accel);

  // One window is the whole program: closing it and quitting end the same way.
  GtkWidget* file = add_menu(bar, "_Dosya");
  bind(add_item(file, "Pencereyi _Kapat", close_window, ctx), accel, {{GDK_KEY_w, kCtrl}});
  add_separator(file);
  bind(add_item(file, "_Çıkış", close_window, ctx), accel, {{GDK_KEY_q, kCtrl}});

  GtkWidget* edit_menu = add_menu(bar, "_Düzen");
  // These lambdas capture nothing and so convert to Action; each one only fixes the command name
  // for edit().
  add_edit_item(edit_menu, "_Geri Al",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_UNDO); }, ctx,
                {GDK_KEY_z, kCtrl});
  add_edit_item(edit_menu, "_Yinele",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_REDO); }, ctx,
                {GDK_KEY_z, kCtrlShift});
  add_separator(edit_menu);
  add_edit_item(edit_menu, "_Kes",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_CUT); }, ctx,
                {GDK_KEY_x, kCtrl});
  add_edit_item(edit_menu, "K_opyala",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_COPY); }, ctx,
                {GDK_KEY_c, kCtrl});
  add_edit_item(edit_menu, "Ya_pıştır",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_PASTE); }, ctx,
                {GDK_KEY_v, kCtrl});
  add_separator(edit_menu);
  add_edit_item(edit_menu, "_Tümünü Seç",
                [](const MenuContext& c) { edit(c, WEBKIT_EDITING_COMMAND_SELECT_ALL); }, ctx,
                {GDK_KEY_a, kCtrl});

  GtkWidget* view_menu = add_menu(bar, "_Görünüm");
  // On many keyboards plus is typed with Shift on the equal key, so binding equal as well lets
  // zooming in work without Shift.
  bind(add_item(view_menu, "_Yakınlaştır", zoom_in, ctx), accel,
       {{GDK_KEY_plus, kCtrl}, {GDK_KEY_equal, kCtrl}, {GDK_KEY_KP_Add, kCtrl}});
  bind(add_item(view_menu, "_Uzaklaştır", zoom_out, ctx), accel,
       {{GDK_KEY_minus, kCtrl}, {GDK_KEY_KP_Subtract, kCtrl}});
  bind(add_item(view_menu, "_Gerçek Boyut", zoom_reset, ctx), accel,
       {{GDK_KEY_0, kCtrl}, {GDK_KEY_KP_0, kCtrl}});
  add_separator(view_menu);
  bind(add_item(view_menu, "_Tam Ekran", toggle_fullscreen, ctx), accel, {{GDK_KEY_F11, kNone}});

  GtkWidget* window_menu = add_menu(bar, "_Pencere");
  // No key is bound or shown for the items of this menu.
  add_item(
      window_menu, "_Simge Durumuna Küçült",
      [](const MenuContext& c) { gtk_window_iconify(c.window); }, ctx);
  add_item(window_menu, "_Büyüt", toggle_maximize, ctx);

  GtkWidget* help = add_menu(bar, "_Yardım");
  // The joined string lasts until the call ends, which is enough because GTK copies the label.
  add_item(help, (about.product_name + " _Hakkında").c_str(), show_about, ctx);
  return bar;
}

}  // namespace ledgora::platform::gtk
