// The reference for the start-up benchmark: the least a WebKitGTK program
// needs to show the UI's start page from the embedded asset table. No menu,
// no bridge, no services. `bare_window PAGE` shows the file PAGE instead
// (a screen's saved markup) with the same assets beside it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "lib/asset_lookup.h"

namespace {

const char* page_file = nullptr;

void serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  if (page_file != nullptr && path == "/") {
    GFile* file = g_file_new_for_path(page_file);
    GFileInputStream* stream = g_file_read(file, nullptr, nullptr);
    g_object_unref(file);
    if (stream != nullptr) {
      webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, "text/html");
      g_object_unref(stream);
      return;
    }
  }
  auto asset = ledgora::assets::load_asset(ledgora::assets::embedded_assets(), path);
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  const std::string mime(asset->mime);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body->size()),
                                   mime.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1) page_file = argv[1];
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "ledgora", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "ledgora");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "ledgora://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
