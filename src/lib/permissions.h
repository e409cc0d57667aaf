// The UI's permission set, enforced natively before any command code runs:
// who may call (window, frame, origin), which commands are granted, and the
// argument table of each granted command. Immutable after construction;
// thread-safe to read.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"
#include "lib/arg_schema.h"

namespace ledgora::bridge {

// Where a bridge message came from, as the transport established it.
struct Sender {
  std::string window_label;
  bool main_frame = false;  // from the top frame's bridge script, not a subframe or page script
  std::string origin;       // e.g. "ledgora://localhost"
};

// The windows and origin that get access; everything else gets none.
struct Capability {
  std::vector<std::string> windows;
  std::string origin;
};

// Extra check on granted arguments beyond their types (e.g. a URL scope).
using ScopeCheck = std::function<Status(const nlohmann::json& args)>;

struct CommandGrant {
  std::string name;
  std::vector<Field> args;
  ScopeCheck scope;  // may be empty
};

class PermissionSet {
 public:
  PermissionSet(Capability capability, std::vector<CommandGrant> grants);

  // Checks, in order: the sender, that the command exists (`known`), that it
  // is granted, its arguments, its scope. The error is the bridge's one-line text.
  Status authorize(const Sender& sender, std::string_view command, bool known,
                   const nlohmann::json& args) const;

  bool grants(std::string_view command) const;
  const std::vector<CommandGrant>& granted() const { return grants_; }

 private:
  const CommandGrant* find(std::string_view command) const;

  Capability capability_;
  std::vector<CommandGrant> grants_;
};

}  // namespace ledgora::bridge
