// libsodium's start-up and base64, and the one place where its failures
// become ledgora::Error. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace updater {

// Initialises libsodium once per process; fails only if it cannot start
// (no usable random source).
ledgora::Status ensure_sodium();

// Standard base64 with padding. `what` names the input in the error text.
ledgora::Result<std::string> base64_decode(std::string_view text, std::string_view what);
std::string base64_encode(std::string_view bytes);

}  // namespace updater
