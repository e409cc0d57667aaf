/*
 * Builds the error records that handlers answer with and reads request parameters for them.
 * Unusable paging values fall back to a default instead of failing, so list handlers need no error
 * path for them.
 */
#include "fapi_call.h"

#include <algorithm>

#include "core/log.h"

namespace ledgora::auth {

ServiceError param_error(const std::string& code, const std::string& param,
                         const std::string& message, int status) {
  return ServiceError{status, code, message, param, nlohmann::json::object()};
}

ServiceError not_found(const std::string& what) {
  return ServiceError{404, "resource_not_found", what + " not found", "", nlohmann::json::object()};
}

ServiceError unauthenticated() {
  return ServiceError{401, "authentication_invalid", "Invalid authentication", "",
                      nlohmann::json::object()};
}

ServiceError forbidden(const std::string& message) {
  return ServiceError{403, "authorization_invalid", message, "", nlohmann::json::object()};
}

ServiceError internal_error(const std::string& detail) {
  // Logged for the operator, never sent to the caller.
  server::log_line(server::LogLevel::kError, "auth", {{"error", detail}});
  return ServiceError{500, "internal_error", "internal error", "", nlohmann::json::object()};
}

// A missing parameter gives nullopt and one sent empty gives an empty string, so a handler can
// tell them apart.
std::optional<std::string> Call::param(const std::string& key) const {
  if (!req.has_param(key)) return std::nullopt;
  return req.get_param_value(key);
}

std::vector<std::string> Call::params(const std::string& key) const {
  std::vector<std::string> values;
  const auto range = req.params.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
  return values;
}

// Only the exact texts "true" and "1" count; "TRUE" or an absent parameter is false.
bool Call::flag(const std::string& key) const {
  const auto v = param(key);
  return v && (*v == "true" || *v == "1");
}

std::int64_t Call::limit(std::int64_t fallback) const {
  const auto v = param("limit");
  if (!v) return fallback;
  // "0" becomes 1 and "9999" becomes 500. stoll stops at the first non-digit, so "20abc" gives 20;
  // it throws on text without a leading number or on overflow, and the fallback is then returned
  // unclamped.
  try {
    return std::clamp<std::int64_t>(std::stoll(*v), 1, 500);
  } catch (...) {
    return fallback;
  }
}

std::int64_t Call::offset() const {
  const auto v = param("offset");
  if (!v) return 0;
  // "-5" becomes 0; there is no upper bound.
  try {
    return std::max<std::int64_t>(std::stoll(*v), 0);
  } catch (...) {
    return 0;
  }
}

}  // namespace ledgora::auth
