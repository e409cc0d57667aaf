/*
 * Fills the placeholders of the bridge script's template and makes the random token that goes into
 * it. Values are inserted as raw text, without escaping, so they must suit the place where the
 * template uses them.
 */
#include "lib/bridge_script.h"

#include <random>

namespace ledgora {
namespace {

void replace_all(std::string& text, std::string_view key, std::string_view value) {
  // Continues after the inserted value, so a value that contains its own key cannot loop forever.
  for (size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

}  // namespace

std::string bridge_script(const BridgeScriptParams& params) {
  std::string script(kBridgeScriptTemplate);
  replace_all(script, "@SCHEME@", params.scheme);
  replace_all(script, "@HOST@", params.host);
  replace_all(script, "@HANDLER@", params.handler);
  replace_all(script, "@TOKEN@", params.token);
  replace_all(script, "@DRAG_ATTRIBUTE@", params.drag_attribute);
  return script;
}

std::string new_bridge_token() {
  // libstdc++'s random_device reads getrandom(2) on Linux.
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 8; ++i) {
    const auto word = source();
    // Takes four bits at a time from the top: 0x1f gives "0000001f". Eight words give 64 digits.
    for (int shift = 28; shift >= 0; shift -= 4) token += kHex[(word >> shift) & 0xf];
  }
  return token;
}

}  // namespace ledgora
