// Record ids in the service's style (prefix + 27 alphanumerics) and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ledgora::auth {

std::string new_id(std::string_view prefix);
std::int64_t now_ms();

// Milliseconds since the epoch; now_ms in service, a hand-moved one in tests.
using Clock = std::function<std::int64_t()>;

}  // namespace ledgora::auth
