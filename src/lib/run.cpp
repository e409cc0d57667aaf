// Start-up: command table, application context (on a thread with a deep
// stack), application (shell, services, setup hook, main window), event loop.
#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "lib/app_context.h"
#include "lib/application.h"
#include "lib/commands/own_commands.h"
#include "lib/commands/print_paper_command.h"
#include "lib/commands/print_to_pdf_command.h"
#include "lib/commands/updater_commands.h"
#include "lib/services.h"
#include "platform/system.h"

namespace ledgora {
namespace {

constexpr int kStartupFailure = 101;
constexpr std::size_t kContextStack = 8u << 20;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(kStartupFailure);
}

}  // namespace

void run() {
  platform::reap_previous_children();
  const LaunchOptions options = parse_launch_options(platform::command_line_arguments());

  CommandTable commands;
  commands::register_own_commands(commands);
  commands::register_print_paper(commands);
  // Tests read printouts as files; a user always gets the print dialog.
  if (options.automation) commands::register_print_to_pdf(commands);

  std::optional<Result<AppContext>> context;
  if (!platform::run_on_thread_with_stack(kContextStack, [&] {
        context.emplace(materialize_context(assets::embedded_assets()));
      })) {
    fail("unable to create thread with 8MiB stack");
  }
  if (!*context) {
    fail("the generated application context failed during creation: " + (*context).error().message);
  }

  auto setup = [](Application& app) -> Status {
    // The updater first, then the process service that restarts after it.
    if (auto st = commands::register_updater(app.commands(), app.context().updater); !st) {
      return st;
    }
    register_process_service(app.commands());
    return {};
  };
  auto app = Application::build(std::move(context->value()), std::move(commands), options, setup);
  if (!app) fail("error while building the application: " + app.error().message);
  // Already running in this session: that window came to the front instead.
  if (*app == nullptr) std::_Exit(0);

  (*app)->run();
  // The window is gone: end now, without waiting for in-flight worker tasks.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace ledgora
