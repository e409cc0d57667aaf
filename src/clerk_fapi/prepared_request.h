// The checks clerk_fetch makes before any network traffic: URL, host rule,
// method and headers. Kept apart from the transfer so that they can be
// tested and fuzzed without a server.
#pragma once

#include <optional>
#include <string>

#include "clerk_fapi/curl_handles.h"
#include "clerk_fapi/fapi_types.h"
#include "clerk_fapi/relay_config.h"
#include "ledgora/result.h"

namespace clerk_fapi {

struct PreparedRequest {
  CurlUrl url;         // parsed, host lower-cased
  std::string method;  // a valid token
  HeaderList headers;  // `origin` (any case) removed; names and values valid for HTTP
  std::optional<std::string> body;
};

// Fails with the URL parser's message, "not a Clerk Frontend API URL: <url>",
// "invalid HTTP method", "invalid HTTP header name" or "invalid HTTP header
// value", in that order of checking. Thread-safe.
ledgora::Result<PreparedRequest> prepare_request(const FapiRequest& request,
                                                 const RelayConfig& config);

// RFC 9110 token (method and header-name syntax).
bool is_http_token(std::string_view text);

}  // namespace clerk_fapi
