// Shell on GTK 3 + WebKitGTK: toolkit, the application's single instance on
// the session bus, web context with the app's scheme, automation, the main
// window and the GTK main loop. Main thread only,
// except post_to_main (thread-safe).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/linux/download_handler.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/main_window.h"
#include "platform/shell.h"

namespace ledgora::platform::gtk {

class GtkShell final : public Shell, public BridgeHost {
 public:
  explicit GtkShell(ShellConfig config);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // False when another instance runs in this session: it was asked to come
  // forward, and this shell must not go on.
  Result<bool> init();

  // Shell
  BridgeHost& host() override { return *this; }
  Status open_main_window(MessageSink& sink) override;
  Window& main_window() override { return *window_; }
  void run() override;

  // BridgeHost
  void evaluate_script(const std::string& script) override;
  void focus_window() override;
  void post_to_main(std::function<void()> task) override;

 private:
  // Makes application_ this session's instance, or a stand-in for the one running.
  Status register_instance();
  static void serve(WebKitURISchemeRequest* request, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);
  static void on_activate(GApplication*, gpointer self);

  ShellConfig config_;
  std::string origin_;
  WebKitWebContext* context_ = nullptr;     // the default context; not owned
  GObjectPtr<GtkApplication> application_;  // owns the identifier on the session bus
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<DownloadHandler> downloads_;  // after window_: goes first
  bool running_ = false;
};

}  // namespace ledgora::platform::gtk
