// Downloads in the web view. The app's own page offers files (spreadsheet
// exports: a blob: URL behind <a download>); those are saved in the user's
// download folder under the name the page suggests, made safe and never
// overwriting a file. Any other download (a navigation to a foreign site
// that answers with a file) is cancelled before it writes anything.
//
// Each saved or failed download is reported to the sink once, when WebKit
// is done with it: on_download_finished(path, file name) or
// on_download_failed(file name, one-line message). Refused downloads are
// only logged. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "platform/shell.h"

namespace ledgora::platform::gtk {

class MainWindow;

class DownloadHandler {
 public:
  struct Options {
    WebKitWebContext* context;  // outlives the handler
    const MainWindow* window;   // outlives the handler; its view is the only source
    std::string origin;         // the app's own origin
    MessageSink* sink;          // outlives the handler
  };

  explicit DownloadHandler(Options options);
  // Stops listening; downloads still running finish unreported.
  ~DownloadHandler();
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;

 private:
  class Transfer;

  bool is_own(WebKitDownload* download) const;
  void done(Transfer& transfer);

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);

  Options options_;
  gulong started_handler_ = 0;
  std::map<WebKitDownload*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace ledgora::platform::gtk
