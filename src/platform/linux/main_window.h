// The window `main` on GTK: a GtkWindow holding the standard menu bar and the
// web view, with the bridge transport (script message handler with reply,
// the bridge script), the drag-start bookkeeping and the placement kept
// between starts. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/app_menu.h"
#include "platform/linux/window_geometry.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace ledgora::platform::gtk {

class MainWindow final : public Window {
 public:
  struct Options {
    const ShellConfig* config;  // outlives the window
    WebKitWebContext* context;
    MessageSink* sink;            // outlives the window
    std::string origin;           // the app's own origin
    GtkApplication* application;  // the window joins it; outlives the window
    std::function<void()> on_destroyed;
  };

  // Creates, shows and starts loading. The GTK window owns the widgets; it is
  // destroyed by the user closing it (then on_destroyed runs) or with this object.
  explicit MainWindow(Options options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  WebKitWebView* view() const { return view_; }
  void evaluate_script(const std::string& script);

  const std::string& label() const override { return options_.config->window.label; }
  Size inner_size() const override;
  Size outer_size() const override;
  Position outer_position() const override;
  double scale_factor() const override;
  std::string title() const override;
  std::string theme() const override;
  WindowState state() const override;
  void present() override;
  void toggle_maximize() override;
  Status start_dragging() override;

 private:
  struct Press {
    bool down = false;
    guint button = 0;
    double x_root = 0, y_root = 0;
    guint32 time = 0;
  };

  void build();
  void connect_bridge(WebKitUserContentManager* manager);

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  Options options_;
  AboutInfo about_;
  GtkWindow* window_ = nullptr;  // owned by GTK's toplevel list; null once destroyed
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<WindowGeometry> geometry_;
  Press press_;
  bool page_gone_ = false;  // its web process ended; cleared by the next page
};

}  // namespace ledgora::platform::gtk
