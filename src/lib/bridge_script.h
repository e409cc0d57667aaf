// The script injected into the main window's top frame (bridge_script.js):
// window.__LEDGORA__ (invoke, callbacks) and the drag regions. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace ledgora {

struct BridgeScriptParams {
  std::string_view scheme;          // the app's own scheme, e.g. "ledgora"
  std::string_view host;            // e.g. "localhost"
  std::string_view handler;         // script message handler name
  std::string_view token;           // per-run secret, [0-9a-f]
  std::string_view drag_attribute;  // marker attribute of drag regions
};

std::string bridge_script(const BridgeScriptParams& params);

// 32 random bytes as hex, from the OS's random source.
std::string new_bridge_token();

// The script's source text with placeholders; generated from bridge_script.js.
extern const std::string_view kBridgeScriptTemplate;

}  // namespace ledgora
