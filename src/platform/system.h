// Process-level platform services. Implemented per platform (linux/*.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::platform {

// Runs `body` on a new thread with a stack of `stack_bytes` and waits for it.
// Fails only when the thread cannot be created.
Status run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& body);

// The per-user data directory of the application, created (mode 0700) if
// missing: $XDG_DATA_HOME/<identifier> on Linux.
Result<std::filesystem::path> ensure_app_data_dir(std::string_view identifier);

// Hands `url` to the system's default handler (browser, mail program). The
// caller checks the scope first. Main thread.
Status open_url(const std::string& url);

// The path of the running program's file, resolved on the first call and
// kept (call it at start-up): after an update replaced that file or moved
// the program's folder aside, it names the new program, not the old image
// the process still runs. Fails with the operating system's text.
Result<std::filesystem::path> running_program_path();

// Replaces the process with a fresh start of the same program (the file now
// at running_program_path(), else the running image) and arguments.
// Returns only on failure.
Status restart_process();

// After a restart: collects the exit status of the previous image's helper
// processes (they end on their own) so none is left behind as a zombie.
// Call once at start-up; does nothing on a normal start.
void reap_previous_children();

// One line on standard error through the platform's logging; never a secret.
void log_warning(const std::string& message);

// Version of the platform web view, e.g. "2.50.6".
std::string web_engine_version();

// The program's command-line arguments (without the program name).
std::vector<std::string> command_line_arguments();

}  // namespace ledgora::platform
