// The Frontend-API host rule: which hosts the relay may talk to.
#pragma once

#include <string_view>

namespace clerk_fapi {

// True if `host` (as the URL parser normalised it: lower case, no port)
// equals `production_host` or ends with `dev_suffix`. Exact, case-sensitive.
// An empty rule value matches nothing.
bool is_fapi_host(std::string_view host, std::string_view production_host,
                  std::string_view dev_suffix);

// The same rule with the two values from the build settings
// (FAPI_PRODUCTION_HOST, FAPI_DEV_SUFFIX).
bool is_fapi_host(std::string_view host);

}  // namespace clerk_fapi
