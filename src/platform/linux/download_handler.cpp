/*
 * Saves the downloads that the app's own page starts and cancels the others. on_started puts each
 * new download through is_own and gives an accepted one a Transfer, kept in transfers_ under the
 * download's pointer. The Transfer's signal handlers choose a reserved file, record a failure, and
 * at "finished" call the owner's done(), which reports to the sink and schedules the Transfer's
 * deletion. WebKit emits "finished" after "failed" too, so the recorded failure decides which
 * report is sent.
 */
#include "platform/linux/download_handler.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lib/bridge.h"
#include "lib/download_name.h"
#include "lib/download_source.h"
#include "platform/linux/download_folder.h"
#include "platform/linux/glib_error.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/main_window.h"
#include "platform/system.h"

namespace ledgora::platform::gtk {

// One download of the app's page, from its start to WebKit's "finished".
class DownloadHandler::Transfer {
 public:
  Transfer(DownloadHandler& owner, WebKitDownload* download)
      : owner_(owner), download_(GObjectPtr<WebKitDownload>::retain(download)) {
    // The three handlers hold this object as a raw pointer, so it must stay at one address and
    // disconnect them before it dies.
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), this);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
  }
  // Runs before the members are destroyed, so download_ still holds its reference while the
  // handlers are removed.
  ~Transfer() { g_signal_handlers_disconnect_by_data(download_.get(), this); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  WebKitDownload* download() const { return download_.get(); }
  const std::string& file_name() const { return file_name_; }
  const std::filesystem::path& path() const { return path_; }
  const std::optional<std::string>& failure() const { return failure_; }

  // Nothing the page was promised stays behind under the name: the reserved
  // (possibly partly written) file goes.
  void discard_file() {
    // Empty until a reservation has succeeded, so an earlier failure removes nothing.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

 private:
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    self->file_name_ = safe_download_name(suggested != nullptr ? suggested : "");
    auto folder = ensure_download_folder();
    // A folder error is carried over into reserved, so the one test below covers both steps.
    auto reserved = folder ? reserve_download_file(*folder, self->file_name_)
                           : Result<std::filesystem::path>(folder.error());
    if (!reserved) {
      self->failure_ = "cannot save " + self->file_name_ + ": " + reserved.error().message;
      // Cancelling makes WebKit emit "failed", so failure_ has to be set before this call.
      webkit_download_cancel(download);
      return TRUE;
    }
    self->path_ = std::move(*reserved);
    // Taken back from the reserved path, so the reported name is that of the file on disk even
    // where it differs from the one asked for.
    self->file_name_ = self->path_.filename().string();
    // Gives null for a path that is not absolute. path_ is already set by then, so done() also
    // removes the reserved file.
    OwnedString uri(g_filename_to_uri(self->path_.c_str(), nullptr, nullptr));
    if (!uri) {
      self->failure_ = "cannot save " + self->file_name_ + ": invalid file name";
      webkit_download_cancel(download);
      return TRUE;
    }
    // The file is the empty one reserved above, ours to fill.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
  }

  static void on_failed(WebKitDownload*, GError* error, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    // A failure of our own (no folder, no name) was recorded before we cancelled.
    if (self->failure_) return;
    // from_gerror frees what it gets, while WebKit still owns the signal's error, so it is handed
    // a copy.
    self->failure_ =
        from_gerror(error != nullptr ? g_error_copy(error) : nullptr, "download failed").message;
  }

  static void on_finished(WebKitDownload*, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    self->owner_.done(*self);
  }

  DownloadHandler& owner_;
  GObjectPtr<WebKitDownload> download_;
  std::string file_name_;
  std::filesystem::path path_;
  std::optional<std::string> failure_;
};

DownloadHandler::DownloadHandler(Options options) : options_(std::move(options)) {
  started_handler_ =
      g_signal_connect(options_.context, "download-started", G_CALLBACK(on_started), this);
}

DownloadHandler::~DownloadHandler() {
  // The context outlives this object, so the handler must go. Clearing the map then disconnects
  // the handlers of the running transfers, which refer back to this owner.
  g_signal_handler_disconnect(options_.context, started_handler_);
  transfers_.clear();
}

bool DownloadHandler::is_own(WebKitDownload* download) const {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // The null test comes first: a download without a view would otherwise match a window whose view
  // is null.
  if (view == nullptr || view != options_.window->view()) return false;
  const char* page = webkit_web_view_get_uri(view);
  const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
  return is_own_content_url(url != nullptr ? url : "", page != nullptr ? page : "",
                            options_.origin);
}

void DownloadHandler::on_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<DownloadHandler*>(data);
  if (!self->is_own(download)) {
    const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
    // The origin only: a foreign URL may carry tokens in its path or query.
    log_warning("download refused from " + origin_of(url != nullptr ? url : ""));
    webkit_download_cancel(download);
    return;
  }
  // Created while "download-started" is being emitted, so its handlers are in place before WebKit
  // asks for a destination.
  self->transfers_.emplace(download, std::make_unique<Transfer>(*self, download));
}

void DownloadHandler::done(Transfer& transfer) {
  if (const auto& failure = transfer.failure()) {
    transfer.discard_file();
    std::string line = *failure;
    std::replace(line.begin(), line.end(), '\n', ' ');
    // The name is still empty when the download failed before a destination was asked for; the
    // fallback name is reported then.
    const std::string name =
        transfer.file_name().empty() ? safe_download_name("") : transfer.file_name();
    options_.sink->on_download_failed(name, line);
  } else {
    options_.sink->on_download_finished(transfer.path().string(), transfer.file_name());
  }
  // Let go after WebKit's "finished" emission has returned, not inside it.
  auto it = transfers_.find(transfer.download());
  if (it == transfers_.end()) return;
  // Released before the erase, which would otherwise delete the Transfer at once. The later
  // deletion uses only its download_, so it works even if this handler is gone by then.
  Transfer* released = it->second.release();
  transfers_.erase(it);
  g_idle_add(
      [](gpointer p) -> gboolean {
        delete static_cast<Transfer*>(p);
        return G_SOURCE_REMOVE;
      },
      released);
}

}  // namespace ledgora::platform::gtk
