/*
 * Converts the request JSON to a FapiRequest and a FapiResponse to JSON. request_from_json reads
 * url, method, headers and body in that order and returns the first error, so later faults stay
 * unreported. The field readers test the type before they call get, because nlohmann::json throws
 * on a mismatch while errors here travel as a Result.
 */
#include "clerk_fapi/fapi_json.h"

#include <string>

namespace clerk_fapi {
namespace {

using ledgora::make_error;
using ledgora::Result;
using nlohmann::json;

Result<std::string> text_field(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return make_error(std::string("request.") + key + ": missing");
  if (!it->is_string()) return make_error(std::string("request.") + key + ": expected text");
  return it->get<std::string>();
}

Result<HeaderList> headers_field(const json& object) {
  const auto it = object.find("headers");
  if (it == object.end()) return make_error("request.headers: missing");
  if (!it->is_array()) return make_error("request.headers: expected a list of [name, value] pairs");
  HeaderList headers;
  headers.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& pair = (*it)[i];
    // The order of the tests matters: pair[0] and pair[1] may be read only once the value is known
    // to be an array of two.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return make_error("request.headers[" + std::to_string(i) +
                        "]: expected a [name, value] pair of texts");
    }
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

Result<std::optional<std::string>> body_field(const json& object) {
  const auto it = object.find("body");
  // Absent and null mean no body; an empty list runs through the loop and yields a present body of
  // zero bytes.
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_array()) return make_error("request.body: expected a list of bytes or null");
  std::string bytes;
  bytes.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& b = (*it)[i];
    // The parser stores non-negative integers as unsigned; the second test admits signed values
    // built in code. 256 and -1 fail both ranges, and 1.5 and true are not integers.
    const bool in_range =
        (b.is_number_unsigned() && b.get<std::uint64_t>() <= 255) ||
        (b.is_number_integer() && b.get<std::int64_t>() >= 0 && b.get<std::int64_t>() <= 255);
    if (!in_range) {
      return make_error("request.body[" + std::to_string(i) + "]: expected an integer 0-255");
    }
    bytes.push_back(static_cast<char>(b.get<int>()));
  }
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace

Result<FapiRequest> request_from_json(const json& value) {
  if (!value.is_object()) return make_error("request: expected an object");
  auto url = text_field(value, "url");
  if (!url) return url.error();
  auto method = text_field(value, "method");
  if (!method) return method.error();
  auto headers = headers_field(value);
  if (!headers) return headers.error();
  auto body = body_field(value);
  if (!body) return body.error();
  return FapiRequest{std::move(url).value(), std::move(method).value(), std::move(headers).value(),
                     std::move(body).value()};
}

nlohmann::ordered_json response_to_json(const FapiResponse& response) {
  // Set to an array explicitly, so a response without headers gives [] and not null.
  nlohmann::ordered_json headers = nlohmann::ordered_json::array();
  for (const auto& [name, value] : response.headers) headers.push_back({name, value});
  nlohmann::ordered_json out;
  out["status"] = response.status;
  out["headers"] = std::move(headers);
  out["body"] = response.body;
  return out;
}

}  // namespace clerk_fapi
