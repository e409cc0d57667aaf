// The platform half of start-up: the toolkit, the standard menu, the web
// context with the app's own scheme, the main window with its web view and
// the bridge transport, and the event loop. Implemented per platform
// (linux/gtk_shell.*). Main thread only, except BridgeHost::post_to_main.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "lib/bridge.h"
#include "platform/window.h"

namespace ledgora::platform {

// One answer of the app's own scheme.
struct SchemeResponse {
  std::string body;
  std::string mime;
};
using SchemeHandler = std::function<Result<SchemeResponse>(std::string_view path)>;

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string description;
  // Names the program to the desktop and the web view's data and cache
  // folders ($XDG_DATA_HOME/<identifier>, $XDG_CACHE_HOME/<identifier>).
  std::string identifier;
  std::string scheme;           // e.g. "ledgora"; served from `serve`
  SchemeHandler serve;          // may be called on the main thread only
  std::string content_policy;   // Content-Security-Policy sent with every answer of `serve`
  std::string message_handler;  // script message handler name
  std::string user_script;      // injected at document start, top frame only
  WindowConfig window;
  bool automation = false;  // allow WebDriver sessions to control the window
};

// Receives what the page sends over the bridge and what the web view
// reports about it. Main thread.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void on_message(std::string_view message, std::string_view page_uri,
                          Bridge::Reply reply) = 0;
  virtual void on_page_committed() = 0;
  // The user followed a link or opened a window leading off the app's own
  // origin; the web view stays where it is.
  virtual void on_external_navigation(std::string_view uri) = 0;
  // A file the page offered was saved: `path` is absolute, `file_name` its
  // last component (the suggested name made safe, numbered if it was taken).
  virtual void on_download_finished(const std::string& path, const std::string& file_name) = 0;
  // A file the page offered could not be saved; nothing is left under its name.
  virtual void on_download_failed(const std::string& file_name, const std::string& message) = 0;
  // The user asked to close the window. True: close it now. False: the page
  // was asked first, and `close` runs later if it agrees.
  virtual bool on_close_requested(std::function<void()> close) = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Initialises the toolkit (fails without a display), installs the menu and
  // registers the scheme. One program per desktop session: when another is
  // already running under the identifier, its window is brought to the front
  // and the result is null.
  static Result<std::unique_ptr<Shell>> create(ShellConfig config);

  // Valid for the shell's lifetime; scripts sent before the window exists are dropped.
  virtual BridgeHost& host() = 0;
  // Creates and shows the main window and starts loading its URL.
  virtual Status open_main_window(MessageSink& sink) = 0;
  // Precondition: open_main_window() succeeded.
  virtual Window& main_window() = 0;
  // Runs the event loop until the main window is gone.
  virtual void run() = 0;
};

}  // namespace ledgora::platform
