// The built application: context, command table, platform shell, bridge.
// Created and run on the main thread; lives until the process ends.
#pragma once

#include <functional>
#include <memory>

#include "ledgora/result.h"
#include "lib/app_context.h"
#include "lib/bridge.h"
#include "lib/close_guard.h"
#include "lib/command_table.h"
#include "platform/shell.h"

namespace ledgora {

struct LaunchOptions {
  bool automation = false;  // --automation: let a WebDriver session control the window
};

// Whether this build honours --automation: builds for tests do, release builds never.
extern const bool kAutomationAllowed;

// --automation counts only where `automation_allowed`; elsewhere it is ignored with a warning.
LaunchOptions parse_launch_options(const std::vector<std::string>& args,
                                   bool automation_allowed = kAutomationAllowed);

class Application final : public platform::MessageSink {
 public:
  using SetupHook = std::function<Status(Application&)>;

  // Starts the platform shell, registers the shell's services, runs `setup`
  // and creates the main window. Any failure, including one from `setup`,
  // is returned. Null when the program was already running in this session:
  // its window was brought to the front instead and nothing else was done.
  static Result<std::unique_ptr<Application>> build(AppContext context, CommandTable commands,
                                                    LaunchOptions options, const SetupHook& setup);

  CommandTable& commands() { return table_; }
  const AppContext& context() const { return context_; }

  // Runs the event loop until the main window is gone.
  void run() { shell_->run(); }

  void on_message(std::string_view message, std::string_view page_uri,
                  Bridge::Reply reply) override {
    bridge_->on_message(message, page_uri, std::move(reply));
  }
  void on_page_committed() override {
    close_guard_.reset();
    bridge_->on_page_committed();
  }
  // With unsaved input on the page, asks it through `window-close-requested`.
  bool on_close_requested(std::function<void()> close) override {
    return close_guard_.request(std::move(close));
  }
  // Opens links that leave the app in the system browser, within the opener's scope.
  void on_external_navigation(std::string_view uri) override;

  // Downloads the page offered end in one of two events to the UI:
  // - `download-finished` {"path": "<absolute path>", "fileName": "<final name>"}
  //   when the file is saved in the user's download folder;
  // - `download-failed` {"fileName": "<name>", "message": "<one line>"} when it
  //   could not be saved.
  void on_download_finished(const std::string& path, const std::string& file_name) override;
  void on_download_failed(const std::string& file_name, const std::string& message) override;

 private:
  Application(AppContext context, CommandTable commands)
      : context_(std::move(context)), table_(std::move(commands)) {}

  AppContext context_;
  CommandTable table_;
  std::unique_ptr<platform::Shell> shell_;
  std::unique_ptr<Bridge> bridge_;
  CloseGuard close_guard_{[this] { bridge_->emit("window-close-requested", nullptr); }};
};

}  // namespace ledgora
