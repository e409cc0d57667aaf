// The command bridge's native side: turns a script message into a checked
// command call and its reply, and delivers events and channel messages back
// to the page. GTK-free: the platform supplies a BridgeHost.
//
// Threads: on_message(), on_page_committed() and fire() run on the main
// thread. The CommandContext functions documented thread-safe may be called
// from workers. Replies are always made on the main thread, exactly once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "lib/command_context.h"
#include "lib/command_table.h"
#include "lib/event_hub.h"
#include "lib/permissions.h"
#include "lib/resource_table.h"
#include "lib/worker_pool.h"

namespace ledgora {

// What the bridge needs from the window that hosts the page.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  virtual void evaluate_script(const std::string& script) = 0;  // main thread
  virtual void focus_window() = 0;                              // main thread
  virtual void post_to_main(std::function<void()> task) = 0;    // thread-safe
};

// "scheme://host[:port]" of an absolute URL; "null" when it has none.
std::string origin_of(std::string_view url);

class Bridge final : public CommandContext {
 public:
  using Reply = std::function<void(Result<nlohmann::json>)>;

  // Async calls may all overlap: the cap is far above what the UI has in flight.
  static constexpr unsigned kMaxAsyncCalls = 64;

  // `token` is the secret the bridge script of the top frame sends with each
  // message; `table` and `permissions` must outlive the bridge. Up to
  // `max_async_calls` async calls run at once, later ones wait; long ones
  // (update downloads) have threads of their own.
  Bridge(std::string window_label, std::string token, const bridge::PermissionSet& permissions,
         const CommandTable& table, BridgeHost& host, std::filesystem::path app_data_dir,
         unsigned max_async_calls = kMaxAsyncCalls);
  ~Bridge() override;

  // A message posted by a script: JSON text {"token", "cmd", "args"}.
  // `page_uri` is the URI of the page in the window's top frame.
  void on_message(std::string_view message, std::string_view page_uri, Reply reply);

  // Checks and runs one command call.
  void dispatch(const bridge::Sender& sender, const std::string& command,
                const nlohmann::json& args, Reply reply);

  // A new document replaced the page: its callbacks, listeners, channels and
  // resources are gone.
  void on_page_committed();

  // Calls the script callback `callback` with `payload`. Main thread.
  void fire(std::uint32_t callback, const nlohmann::json& payload);

  EventHub& events() { return events_; }

  // CommandContext
  void emit(const std::string& event, nlohmann::json payload) override;
  void run_on_main(std::function<void()> task) override { host_.post_to_main(std::move(task)); }
  void focus_main_window() override;
  const std::filesystem::path& app_data_dir() const override { return app_data_dir_; }
  ResourceTable& resources() override { return resources_; }
  void send_to_channel(std::uint32_t channel_id, nlohmann::json message) override;
  void close_channel(std::uint32_t channel_id) override;

 private:
  static Result<nlohmann::json> call(const Command& command, const std::string& name,
                                     const nlohmann::json& args, CommandContext& ctx);
  void deliver_channel(std::uint32_t channel_id, nlohmann::json packet);

  std::string window_label_;
  std::string token_;
  const bridge::PermissionSet& permissions_;
  const CommandTable& table_;
  BridgeHost& host_;
  std::filesystem::path app_data_dir_;
  EventHub events_;  // main thread only
  ResourceTable resources_;

  struct ChannelState {
    std::uint64_t next_index = 0;
    bool closed = false;
  };
  std::mutex channels_mutex_;
  std::map<std::uint32_t, ChannelState> channels_;  // guarded by channels_mutex_
  std::uint64_t page_generation_ = 0;               // guarded by channels_mutex_

  // Last: joined first, while everything above still lives.
  WorkerPool pool_;
  WorkerPool long_pool_{4};
};

}  // namespace ledgora
