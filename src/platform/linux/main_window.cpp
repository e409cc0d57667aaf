/*
 * Builds the GTK window around one web view and links the page to the program. build() creates the
 * widgets, connects the signals and starts the first load last. The static handlers receive the
 * MainWindow as user data and pass script messages, external links, page commits and close
 * requests to the sink. window_ and view_ are raw pointers to widgets that GTK destroys;
 * on_destroy nulls both, so the queries and commands test them before use.
 */
#include "platform/linux/main_window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lib/bridge.h"
#include "lib/download_source.h"
#include "platform/linux/app_icon.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/print_setup.h"
#include "platform/linux/x11_present.h"

namespace ledgora::platform::gtk {
namespace {

// Answers one script message; holds the reply and the JS context alive until then.
class PendingReply {
 public:
  // WebKit's reply is only borrowed during the signal. The extra references let the answer come
  // after the handler has returned.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(GObjectPtr<JSCContext>::retain(context)) {}
  // answer() has already dropped the reference of an answered reply, so this covers one that was
  // never answered.
  ~PendingReply() {
    if (reply_ != nullptr) webkit_script_message_reply_unref(reply_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const Result<nlohmann::json>& result) {
    // A null reply_ means already answered: a second call does nothing.
    if (reply_ == nullptr) return;
    if (!result) {
      // One line of text: the page's promise rejects with it.
      std::string line = result.error().message;
      std::replace(line.begin(), line.end(), '\n', ' ');
      webkit_script_message_reply_return_error_message(reply_, line.c_str());
    } else {
      // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
      // default handler would throw here.
      const std::string json =
          result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      GObjectPtr<JSCValue> value =
          GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context_.get(), json.c_str()));
      webkit_script_message_reply_return_value(reply_, value.get());
    }
    // Nulling reply_ marks the message as answered and keeps the destructor from dropping the
    // reference twice.
    webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

}  // namespace

// about_ reads options_ and not the parameter, which has been moved from by then. This needs
// options_ to be declared before about_ in the class.
MainWindow::MainWindow(Options options)
    : options_(std::move(options)),
      about_{options_.config->product_name, options_.config->version} {
  build();
}

// The window's handlers go first, so destroying it here does not run on_destroy and its
// on_destroyed callback on an object being torn down. After on_destroy has run, window_ is null
// and nothing is left to do.
MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void MainWindow::connect_bridge(WebKitUserContentManager* manager) {
  const ShellConfig& config = *options_.config;
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, config.message_handler.c_str(), nullptr);
  // The part after "::" is the signal's detail, so on_script_message runs just for this handler
  // name and not for others on the same manager.
  const std::string signal = "script-message-with-reply-received::" + config.message_handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_script_message), this);
  // Runs at document start, ahead of the page's own scripts, and in the top frame alone, so
  // embedded frames do not get it. The two null lists mean no URL is filtered.
  WebKitUserScript* script =
      webkit_user_script_new(config.user_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference to the script.
  webkit_user_script_unref(script);
}

void MainWindow::build() {
  const WindowConfig& cfg = options_.config->window;
  // This reference ends with build(); the view created from the manager holds its own. The bridge
  // is connected first, so it is there before any page loads.
  auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  connect_bridge(manager.get());
  // Automation needs the flag at construction; it cannot be set later.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", options_.context, "user-content-manager", manager.get(),
      "is-controlled-by-automation", options_.config->automation ? TRUE : FALSE, nullptr));

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (options_.application != nullptr) gtk_window_set_application(window_, options_.application);
  gtk_window_set_title(window_, cfg.title.c_str());
  set_app_icon(window_);
  gtk_window_set_resizable(window_, cfg.resizable ? TRUE : FALSE);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = build_menu_bar(window_, view_, about_);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  // The size request of the view is the window's minimum content size.
  gtk_widget_set_size_request(GTK_WIDGET(view_), cfg.min_width, cfg.min_height);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);
  gtk_widget_show_all(box);
  // Measured after show_all, because GTK leaves hidden children out of a size request.
  int bar_min = 0, bar_natural = 0;
  gtk_widget_get_preferred_height(bar, &bar_min, &bar_natural);
  // The configured sizes describe the page alone, so the menu bar is added to the heights: a
  // height of 700 with a 30 pixel bar gives a 740 - 10 = 730 pixel window. Widths stay as they
  // are.
  geometry_ = std::make_unique<WindowGeometry>(
      window_, WindowGeometry::Options{.file = window_state_file(),
                                       .min_width = cfg.min_width,
                                       .min_height = cfg.min_height + bar_natural,
                                       .default_width = cfg.width,
                                       .default_height = cfg.height + bar_natural,
                                       .centered = cfg.centered});

  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  attach_print_setup(view_, window_);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button), this);

  // Starts only now that the handlers are connected, so the first navigation and the first commit
  // reach them.
  webkit_web_view_load_uri(view_, cfg.url.c_str());
  gtk_window_present(window_);
}

void MainWindow::evaluate_script(const std::string& script) {
  if (view_ == nullptr) return;
  // No completion callback is given, so the script's result and any error it throws are dropped.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean MainWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                       WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Shared because the callback below must be copyable, which PendingReply is not. The last copy
  // of the callback keeps the reply alive after this handler returns.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value) || self->view_ == nullptr) {
    // Answered with an error, so the page's promise is settled and not left waiting. TRUE tells
    // WebKit the reply is taken care of.
    pending->answer(make_error("malformed bridge message"));
    return TRUE;
  }
  OwnedString text(jsc_value_to_string(value));
  const char* uri = webkit_web_view_get_uri(self->view_);
  self->options_.sink->on_message(
      text.get(), uri != nullptr ? uri : "",
      [pending](Result<nlohmann::json> result) { pending->answer(result); });
  return TRUE;
}

gboolean MainWindow::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Other decisions, such as those on a response, are left to WebKit's default.
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri != nullptr ? uri : "";
  const char* page = webkit_web_view_get_uri(view);
  // Blob and data URLs the page made (an export's <a download>) are its own:
  // WebKit turns them into downloads; the system browser could not open them.
  const NavigationVerdict verdict =
      judge_navigation(target, page != nullptr ? page : "", self->options_.origin,
                       type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                       webkit_navigation_action_is_user_gesture(action) != FALSE);
  if (verdict == NavigationVerdict::kFollow) return FALSE;
  // Whatever is not followed stops here and the page stays where it is. A refused target that is
  // not for the browser either is dropped without telling the sink.
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::kOpenInBrowser) {
    self->options_.sink->on_external_navigation(target);
  }
  return TRUE;
}

void MainWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<MainWindow*>(data);
  // A new page has been committed, so after a crashed web process and a reload the page is asked
  // again before closing.
  self->page_gone_ = false;
  self->options_.sink->on_page_committed();
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // A page that cannot answer is not asked: the window must still close.
  if (self->view_ == nullptr || self->page_gone_ ||
      !webkit_web_view_get_is_web_process_responsive(self->view_)) {
    return FALSE;
  }
  // The sink either allows closing at once or calls back later. FALSE lets GTK destroy the window
  // now; TRUE keeps it open until the callback destroys it. The window may be gone by then, hence
  // the null test in the callback.
  const bool close_now = self->options_.sink->on_close_requested([self] {
    if (self->window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(self->window_));
  });
  return close_now ? FALSE : TRUE;
}

void MainWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                           gpointer data) {
  static_cast<MainWindow*>(data)->page_gone_ = true;
}

// Remembers the last press of the primary button for start_dragging, which is called later from
// outside the event and needs its position and time.
gboolean MainWindow::on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (event->button != 1) return FALSE;
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS) {
    self->press_ = Press{true, event->button, event->x_root, event->y_root, event->time};
  } else if (event->type == GDK_BUTTON_RELEASE) {
    self->press_.down = false;
  }
  return FALSE;  // the page still gets the event
}

void MainWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Both are nulled before the callback, so code it runs sees a window without widgets and does
  // not touch the dying ones.
  self->window_ = nullptr;
  self->view_ = nullptr;
  if (self->options_.on_destroyed) self->options_.on_destroyed();
}

// The view's allocation, so the menu bar and the frame are not counted.
Size MainWindow::inner_size() const {
  if (view_ == nullptr) return {};
  return {gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
          gtk_widget_get_allocated_height(GTK_WIDGET(view_))};
}

Size MainWindow::outer_size() const {
  if (window_ == nullptr) return {};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // The GdkWindow does not exist until the widget is realized; the size is then the default one.
  if (gdk == nullptr) return {};
  // The frame extents include the window manager's title bar and borders where it draws them.
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  return {frame.width, frame.height};
}

Position MainWindow::outer_position() const {
  if (window_ == nullptr) return {};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk == nullptr) return {};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  return {frame.x, frame.y};
}

double MainWindow::scale_factor() const {
  return window_ == nullptr ? 1.0 : gtk_widget_get_scale_factor(GTK_WIDGET(window_));
}

std::string MainWindow::title() const {
  const char* t = window_ != nullptr ? gtk_window_get_title(window_) : nullptr;
  return t != nullptr ? t : "";
}

std::string MainWindow::theme() const {
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  // g_object_get returns a copy of the string that the caller must free; owned does so on return,
  // and name stays valid until then.
  OwnedString owned(name);
  std::string theme_name = name != nullptr ? name : "";
  std::transform(theme_name.begin(), theme_name.end(), theme_name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // Either sign is enough: "Adwaita-dark" counts as dark with the preference off, plain "Adwaita"
  // then as light.
  return prefer_dark || theme_name.find("dark") != std::string::npos ? "dark" : "light";
}

WindowState MainWindow::state() const {
  if (window_ == nullptr) return {};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // Without a GdkWindow no state flag is set, so maximized, minimized and fullscreen read as
  // false; the other fields come from GTK itself.
  const GdkWindowState s =
      gdk != nullptr ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  return WindowState{
      .focused = gtk_window_is_active(window_) != FALSE,
      .maximized = (s & GDK_WINDOW_STATE_MAXIMIZED) != 0,
      .minimized = (s & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE,
      .resizable = gtk_window_get_resizable(window_) != FALSE,
      .decorated = gtk_window_get_decorated(window_) != FALSE,
      .fullscreen = (s & GDK_WINDOW_STATE_FULLSCREEN) != 0,
  };
}

void MainWindow::present() {
  if (window_ == nullptr) return;
  // A minimized window has to be restored first, as raising alone need not bring it back.
  gtk_window_deiconify(window_);
  // Brought forward from outside (the sign-in callback), not by a click: with
  // the current server time the window manager does not treat it as stale.
  if (!present_with_server_time(window_)) gtk_window_present(window_);
}

void MainWindow::toggle_maximize() {
  if (window_ == nullptr) return;
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

Status MainWindow::start_dragging() {
  // A move needs the button, root position and time of a real press, so it is refused unless
  // on_button has seen one that is still down.
  if (window_ == nullptr || !press_.down) return make_error("no mouse button is pressed");
  gtk_window_begin_move_drag(window_, static_cast<gint>(press_.button),
                             static_cast<gint>(press_.x_root), static_cast<gint>(press_.y_root),
                             press_.time);
  // The release may therefore never reach on_button. Left set, the flag would let a later call
  // start a move from this old press.
  press_.down = false;  // the window manager owns the pointer now
  return {};
}

}  // namespace ledgora::platform::gtk
