// Semantic-version precedence (build metadata ignored). Thread-safe.
#pragma once

#include <string_view>

#include "ledgora/result.h"
#include "lib/app_context.h"

namespace updater {

// Negative, zero or positive as `a` is older than, as new as, or newer than `b`.
int compare_versions(const ledgora::Version& a, const ledgora::Version& b);

// True when `offered` is newer than `running`; fails when either does not parse.
ledgora::Result<bool> is_newer(std::string_view offered, std::string_view running);

}  // namespace updater
