// JSON forms of FapiRequest/FapiResponse as they cross the command bridge.
#pragma once

#include <nlohmann/json.hpp>

#include "clerk_fapi/fapi_types.h"
#include "ledgora/result.h"

namespace clerk_fapi {

// Reads the `request` argument of clerk_fetch: {url: text, method: text,
// headers: [[text, text], ...], body?: [byte, ...] | null}. Unknown keys are
// ignored. Fails with a one-line type error naming the offending field (for
// example "request.body[3]: expected an integer 0-255"); never throws.
ledgora::Result<FapiRequest> request_from_json(const nlohmann::json& value);

// {status, headers, body}, keys in that order.
nlohmann::ordered_json response_to_json(const FapiResponse& response);

}  // namespace clerk_fapi
