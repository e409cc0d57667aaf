/*
 * Decides whether a single bridge call may run, stopping at the first check that fails and
 * returning its message; a call that passes them all gets an empty Status.
 */
#include "lib/permissions.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ledgora::bridge {

PermissionSet::PermissionSet(Capability capability, std::vector<CommandGrant> grants)
    : capability_(std::move(capability)), grants_(std::move(grants)) {}

const CommandGrant* PermissionSet::find(std::string_view command) const {
  auto it = std::find_if(grants_.begin(), grants_.end(),
                         [&](const CommandGrant& g) { return g.name == command; });
  // Points into grants_, which is not changed after construction; if a name is listed twice, the
  // first grant decides.
  return it == grants_.end() ? nullptr : &*it;
}

bool PermissionSet::grants(std::string_view command) const { return find(command) != nullptr; }

Status PermissionSet::authorize(const Sender& sender, std::string_view command, bool known,
                                const nlohmann::json& args) const {
  const std::string name(command);
  const auto& windows = capability_.windows;
  if (std::find(windows.begin(), windows.end(), sender.window_label) == windows.end()) {
    return make_error("command " + name + " not allowed on window " + sender.window_label);
  }
  if (!sender.main_frame) {
    return make_error("command " + name + " not allowed outside the main frame");
  }
  if (sender.origin != capability_.origin) {
    return make_error("command " + name + " not allowed from origin " + sender.origin);
  }
  // Comes after the sender checks, so a foreign origin gets the same kind of refusal whether or
  // not the command exists.
  if (!known) return make_error("command " + name + " not found");
  const CommandGrant* grant = find(command);
  if (grant == nullptr) return make_error("command " + name + " not allowed by the permission set");
  if (auto st = validate_arguments(grant->args, args); !st) {
    return make_error("invalid args for command " + name + ": " + st.error().message);
  }
  // Calling an empty std::function would throw. A scope can count on arguments that already passed
  // their table, and its message goes out without a prefix.
  if (grant->scope) {
    if (auto st = grant->scope(args); !st) return st;
  }
  return {};
}

}  // namespace ledgora::bridge
