// First cut of start-up: one window with the web view serving the embedded UI.
#include "lib/run.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>

#include "lib/asset_lookup.h"

namespace ledgora {
namespace {

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  auto asset = assets::load_asset(assets::embedded_assets(), webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gssize size = static_cast<gssize>(asset->body.size());
  GBytes* bytes = g_bytes_new(asset->body.data(), asset->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  const std::string mime(asset->mime);
  webkit_uri_scheme_request_finish(request, stream, size, mime.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void run() {
  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "ledgora", serve_asset, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Ledgora");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "ledgora://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  std::exit(0);
}

}  // namespace ledgora
