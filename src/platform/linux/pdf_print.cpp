#include "platform/linux/pdf_print.h"

#include <optional>
#include <utility>

#include "platform/linux/glib_error.h"
#include "platform/linux/gobject_ptr.h"

namespace ledgora::platform::gtk {
namespace {

struct Request {
  std::filesystem::path file;
  std::function<void(Status)> done;
};

// One window prints; main thread only.
std::optional<Request>& armed() {
  static std::optional<Request> request;
  return request;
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
  job->done(std::move(job->outcome));
  delete job;
  g_object_unref(operation);
}

}  // namespace

void print_next_to_pdf(std::filesystem::path file, std::function<void(Status)> done) {
  cancel_print_to_pdf();
  armed() = Request{std::move(file), std::move(done)};
}

void cancel_print_to_pdf() {
  if (auto earlier = std::exchange(armed(), std::nullopt)) {
    earlier->done(make_error("the PDF request was replaced before the page printed"));
  }
}

bool print_armed_to_pdf(WebKitPrintOperation* operation) {
  auto request = std::exchange(armed(), std::nullopt);
  if (!request) return false;
  OwnedString uri(g_filename_to_uri(request->file.c_str(), nullptr, nullptr));
  if (uri.get() == nullptr) {
    request->done(make_error("not a file path: " + request->file.string()));
    return true;
  }
  auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  // GTK's file printer writes the PDF; no print system is involved.
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(operation, settings.get());

  auto* job = new Job{std::move(request->done), {}};
  g_object_ref(operation);  // WebKit drops its own once the print signal returns
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_print(operation);
  return true;
}

}  // namespace ledgora::platform::gtk
