// The registry of bridge commands: name -> handler.
//
// Contract for command authors:
// - A sync handler runs on the main thread, in place; keep it short.
// - An async handler runs on a worker thread; it must not touch GTK/WebKit
//   (use ctx.run_on_main for that). Several calls may run at once. A long
//   async handler (a transfer that may take minutes) runs the same way on
//   threads of its own, so it never holds up the short calls.
// - Handlers receive arguments already checked against their table in the
//   permission set (lib/app_permissions.cpp), so keys and types are as declared.
// - Return a JSON result (nullptr for "nothing") or an Error whose message is
//   the one line the UI receives as the rejection.
// - Handlers must not throw; an escaping exception is turned into an error.
// Registration happens during start-up on the main thread; afterwards the
// table is read-only and safe to read from any thread.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "lib/command_context.h"

namespace ledgora {

using CommandHandler =
    std::function<Result<nlohmann::json>(const nlohmann::json& args, CommandContext& ctx)>;

enum class CommandMode { kSync, kAsync, kLongAsync };

struct Command {
  CommandMode mode = CommandMode::kSync;
  CommandHandler handler;
};

class CommandTable {
 public:
  // Replaces an earlier registration of the same name.
  void add(std::string name, CommandMode mode, CommandHandler handler);
  void add_sync(std::string name, CommandHandler handler) {
    add(std::move(name), CommandMode::kSync, std::move(handler));
  }
  void add_async(std::string name, CommandHandler handler) {
    add(std::move(name), CommandMode::kAsync, std::move(handler));
  }
  void add_long_async(std::string name, CommandHandler handler) {
    add(std::move(name), CommandMode::kLongAsync, std::move(handler));
  }

  // nullptr when no command has that exact name.
  const Command* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace ledgora
