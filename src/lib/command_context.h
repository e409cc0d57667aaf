// What a command gets from the shell besides its arguments.
//
// Contract for command authors:
// - emit() and run_on_main() are thread-safe: call them from the main thread
//   or from a worker. Everything else: main thread only unless stated.
// - emit() delivers {event, id, payload} to every UI listener of `event`;
//   payload is any JSON value.
// - focus_main_window() un-minimises, raises and focuses the window `main`;
//   thread-safe (it marshals to the main thread).
// - app_data_dir() is $XDG_DATA_HOME/<application identifier>, created at
//   start-up with mode 0700; may be empty if it could not be created.
// - Build settings are compile-time constants: include
//   "ledgora/build_settings.h" (ledgora::settings::kAPP_IDENTIFIER, ...).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ledgora {

class ResourceTable;

class CommandContext {
 public:
  virtual ~CommandContext() = default;

  virtual void emit(const std::string& event, nlohmann::json payload) = 0;
  virtual void run_on_main(std::function<void()> task) = 0;
  virtual void focus_main_window() = 0;
  virtual const std::filesystem::path& app_data_dir() const = 0;

  // Native objects handed to the UI by id; thread-safe.
  virtual ResourceTable& resources() = 0;

  // Sends `message` on the script channel `channel_id` (from a channel
  // argument, see arg_schema.h). Thread-safe; messages of one channel arrive
  // in the order sent. close_channel() ends it; later sends are dropped.
  virtual void send_to_channel(std::uint32_t channel_id, nlohmann::json message) = 0;
  virtual void close_channel(std::uint32_t channel_id) = 0;
};

}  // namespace ledgora
