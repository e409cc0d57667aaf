#include "platform/linux/pdf_print.h"

#include <utility>

#include "platform/linux/glib_error.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/print_setup.h"

namespace ledgora::platform::gtk {
namespace {

// One window prints; main thread only. Not owned: the window forgets it first.
WebKitWebView*& view() {
  static WebKitWebView* printed = nullptr;
  return printed;
}

bool& printing() {
  static bool busy = false;
  return busy;
}

// Lives from the start of printing until "finished", which follows "failed".
struct Job {
  std::function<void(Status)> done;
  Status outcome;
};

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  // The operation keeps ownership of `error`.
  static_cast<Job*>(data)->outcome = from_gerror(g_error_copy(error), "printing to PDF failed");
}

void on_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* job = static_cast<Job*>(data);
  g_signal_handlers_disconnect_by_data(operation, job);
  printing() = false;
  job->done(std::move(job->outcome));
  delete job;
  g_object_unref(operation);
}

}  // namespace

void set_pdf_print_view(WebKitWebView* printed) { view() = printed; }

void print_page_to_pdf(std::filesystem::path file, std::function<void(Status)> done) {
  if (view() == nullptr) return done(make_error("print_to_pdf: no page to print"));
  if (printing()) return done(make_error("print_to_pdf: another print is still running"));
  OwnedString uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (uri.get() == nullptr) return done(make_error("not a file path: " + file.string()));

  WebKitPrintOperation* operation = webkit_print_operation_new(view());
  GtkPageSetup* setup = page_setup_for(take_next_print_paper());
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
  auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  // GTK's file printer writes the PDF; no print system is involved.
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(operation, settings.get());

  auto* job = new Job{std::move(done), {}};
  printing() = true;
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_print(operation);  // the job holds `operation` until "finished"
}

}  // namespace ledgora::platform::gtk
