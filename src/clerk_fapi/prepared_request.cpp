/*
 * Turns a FapiRequest into a PreparedRequest without touching the network, stopping at the first
 * check that fails. libcurl parses the URL, its host is lower-cased and matched against the
 * config, and then the method and the headers are checked. The parsed handle itself moves into the
 * result, so what a caller gets is the very URL that was checked, not a string to be parsed again.
 */
#include "clerk_fapi/prepared_request.h"

#include <algorithm>
#include <cstring>

#include "clerk_fapi/fapi_host.h"

namespace clerk_fapi {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  // The size test comes first because this form of std::equal reads b for the whole length of a.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// Field values: visible characters, blanks, tabs and obs-text; no controls
// (so no CR or LF that could start a header of their own).
bool is_header_value(std::string_view text) {
  // The cast keeps bytes from 0x80 up from counting as negative where char is signed: 0xC3 becomes
  // 195 and passes. An empty value passes too.
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

}  // namespace

bool is_http_token(std::string_view text) {
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  // all_of is true for empty text, hence the separate test. A space or a colon fails because it is
  // not among kSpecials.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kSpecials.find(c) != std::string_view::npos;
  });
}

ledgora::Result<PreparedRequest> prepare_request(const FapiRequest& request,
                                                 const RelayConfig& config) {
  CurlUrl url;
  if (!url.get()) return curl_url_error(CURLUE_OUT_OF_MEMORY);
  // libcurl reads a C string; a NUL would silently cut the URL short.
  if (request.url.find('\0') != std::string::npos) return curl_url_error(CURLUE_MALFORMED_INPUT);
  // Unknown schemes parse too, so that they fail the host rule with the URL in the text.
  const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(),
                                    CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE);
  if (rc != CURLUE_OK) return curl_url_error(rc);

  auto host = url.part(CURLUPART_HOST);
  if (!host) return host.error();
  std::string lowered = *host;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
  // Written back into the handle, so that the URL handed on and the one quoted in the error below
  // carry the same host that is compared.
  if (lowered != *host) {
    if (const CURLUcode set = curl_url_set(url.get(), CURLUPART_HOST, lowered.c_str(), 0);
        set != CURLUE_OK) {
      return curl_url_error(set);
    }
  }

  auto scheme = url.part(CURLUPART_SCHEME);
  if (!scheme) return scheme.error();
  if (*scheme != "https" || !is_fapi_host(lowered, config.production_host, config.dev_suffix)) {
    auto serialized = url.part(CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    if (!serialized) return serialized.error();
    return ledgora::make_error("not a Clerk Frontend API URL: " + *serialized);
  }

  if (!is_http_token(request.method)) return ledgora::make_error("invalid HTTP method");

  HeaderList headers;
  headers.reserve(request.headers.size());
  for (const auto& [name, value] : request.headers) {
    // Skipped ahead of the two checks, so an origin header with an invalid value is dropped
    // instead of failing the request.
    if (iequals(name, "origin")) continue;
    if (!is_http_token(name)) return ledgora::make_error("invalid HTTP header name");
    if (!is_header_value(value)) return ledgora::make_error("invalid HTTP header value");
    headers.emplace_back(name, value);
  }
  return PreparedRequest{std::move(url), request.method, std::move(headers), request.body};
}

}  // namespace clerk_fapi
