#include "platform/linux/gtk_shell.h"

#include <cstdio>

#include "platform/linux/glib_error.h"
#include "platform/linux/gobject_ptr.h"

namespace ledgora::platform {

Result<std::unique_ptr<Shell>> Shell::create(ShellConfig config) {
  auto shell = std::make_unique<gtk::GtkShell>(std::move(config));
  auto first = shell->init();
  if (!first) return first.error();
  if (!*first) return std::unique_ptr<Shell>();
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace ledgora::platform

namespace ledgora::platform::gtk {

GtkShell::GtkShell(ShellConfig config)
    : config_(std::move(config)), origin_(config_.scheme + "://localhost") {}

GtkShell::~GtkShell() = default;

Status GtkShell::register_instance() {
  // A program that is just ending still owns the name but no longer answers;
  // a moment later the name is free.
  constexpr int kAttempts = 5;
  constexpr gulong kPauseMicros = 200'000;
  for (int attempt = 1;; ++attempt) {
    application_ = GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(config_.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    GError* error = nullptr;
    if (g_application_register(G_APPLICATION(application_.get()), nullptr, &error)) return {};
    const bool owner_gone = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
                            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
    if (!owner_gone || attempt == kAttempts) {
      return from_gerror(error, "cannot register the application on the session bus");
    }
    g_error_free(error);
    g_usleep(kPauseMicros);
  }
}

Result<bool> GtkShell::init() {
  // Before GTK and WebKit read it: the default web context keeps its data
  // under the program name.
  g_set_prgname(config_.identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return make_error("cannot open the display");
  g_set_application_name(config_.product_name.c_str());

  // Two programs over the same storage and keyring item would overwrite each
  // other's session: the first one owns the identifier on the session bus, a
  // later start brings its window forward. Without a session bus, GIO runs
  // this one on its own.
  if (auto st = register_instance(); !st) return st.error();
  GApplication* app = G_APPLICATION(application_.get());
  if (g_application_get_is_remote(app)) {
    g_application_activate(app);
    // The request is queued on the bus connection: send it before this process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(app)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return false;
  }
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), this);
  context_ = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context_, config_.scheme.c_str(), serve, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // A secure origin (crypto.subtle, storage) that may fetch the local API with CORS.
  webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());
  if (config_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  return true;
}

void GtkShell::on_activate(GApplication*, gpointer data) {
  // Another start of the program in this session.
  static_cast<GtkShell*>(data)->focus_window();
}

void GtkShell::serve(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto response = self->config_.serve(path != nullptr && *path != '\0' ? path : "/");
  if (!response) {
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error().message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* body = new std::string(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body->size())));
  webkit_uri_scheme_response_set_content_type(answer.get(), response->mime.c_str());
  if (!self->config_.content_policy.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy",
                                self->config_.content_policy.c_str());
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes them over
  }
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                     gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(self->config_.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_name(info, self->config_.product_name.c_str());
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), self);
}

WebKitWebView* GtkShell::on_create_web_view(WebKitAutomationSession*, gpointer data) {
  // One window for the whole run: a session drives the main view.
  auto* self = static_cast<GtkShell*>(data);
  return self->window_ ? self->window_->view() : nullptr;
}

Status GtkShell::open_main_window(MessageSink& sink) {
  window_ = std::make_unique<MainWindow>(MainWindow::Options{
      .config = &config_,
      .context = context_,
      .sink = &sink,
      .origin = origin_,
      .application = application_.get(),
      .on_destroyed =
          [this] {
            if (running_) gtk_main_quit();
            running_ = false;
          },
  });
  downloads_ = std::make_unique<DownloadHandler>(DownloadHandler::Options{
      .context = context_, .window = window_.get(), .origin = origin_, .sink = &sink});
  return {};
}

void GtkShell::run() {
  if (!window_ || window_->view() == nullptr) return;
  running_ = true;
  gtk_main();
}

void GtkShell::evaluate_script(const std::string& script) {
  if (window_) window_->evaluate_script(script);
}

void GtkShell::focus_window() {
  if (window_) window_->present();
}

void GtkShell::post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

}  // namespace ledgora::platform::gtk
