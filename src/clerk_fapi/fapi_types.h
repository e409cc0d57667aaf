// The relay's request and response records, as the UI hands them over the
// command bridge (see fapi_json.h for the JSON forms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clerk_fapi {

// Header pairs in order; a name may occur more than once.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FapiRequest {
  std::string url;     // absolute URL, query included
  std::string method;  // HTTP method token, sent as given
  HeaderList headers;
  std::optional<std::string> body;  // raw bytes; nullopt = no body
};

struct FapiResponse {
  std::uint16_t status = 0;
  HeaderList headers;  // names lower-cased, values visible ASCII and tabs only
  std::string body;    // valid UTF-8 (invalid input replaced by U+FFFD)
};

}  // namespace clerk_fapi
