// clerk_fetch: performs one Frontend-API request for the UI and hands back
// the whole response.
#pragma once

#include "clerk_fapi/fapi_types.h"
#include "clerk_fapi/relay_config.h"
#include "ledgora/result.h"

namespace clerk_fapi {

// Blocking; meant for a worker thread. Thread-safe: every call uses its own
// libcurl handle, so nothing (cookies, connections, TLS sessions) is shared
// between calls. A stalled connection fails after the config's connect or
// stall time-out with libcurl's "Timeout was reached" message. No redirect,
// proxy or compression setting of its own; TLS is always verified (against
// config.ca_bundle when set).
//
// Any HTTP status is a success. Fails with the texts of prepare_request()
// or with libcurl's message when the transfer fails.
ledgora::Result<FapiResponse> clerk_fetch(const FapiRequest& request, const RelayConfig& config);

}  // namespace clerk_fapi
