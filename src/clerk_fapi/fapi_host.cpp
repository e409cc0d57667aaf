#include "clerk_fapi/fapi_host.h"

#include "ledgora/build_settings.h"

namespace clerk_fapi {

bool is_fapi_host(std::string_view host, std::string_view production_host,
                  std::string_view dev_suffix) {
  if (!production_host.empty() && host == production_host) return true;
  // The suffix starts with a dot, so the bare development domain itself never matches.
  return !dev_suffix.empty() && host.size() > dev_suffix.size() && host.ends_with(dev_suffix);
}

bool is_fapi_host(std::string_view host) {
  return is_fapi_host(host, ledgora::settings::kFAPI_PRODUCTION_HOST,
                      ledgora::settings::kFAPI_DEV_SUFFIX);
}

}  // namespace clerk_fapi
