#include "clerk_fapi/clerk_fetch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

#include "clerk_fapi/curl_handles.h"
#include "clerk_fapi/prepared_request.h"
#include "ledgora/utf8.h"

namespace clerk_fapi {
namespace {

// Headers libcurl would add by itself. The relay adds none, so each is
// suppressed unless the caller sent it.
constexpr std::array<std::string_view, 3> kCurlDefaults = {"Accept", "Content-Type", "Expect"};

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& pair) {
    return pair.first.size() == name.size() &&
           std::equal(name.begin(), name.end(), pair.first.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

ledgora::Result<CurlSlist> header_list(const HeaderList& headers) {
  CurlSlist list;
  for (const auto& [name, value] : headers) {
    // libcurl drops "Name:" followed by nothing but blanks; "Name;" sends an
    // empty value instead (surrounding blanks are not part of a value anyway).
    const bool blank = value.find_first_not_of(" \t") == std::string::npos;
    auto added = list.append(blank ? name + ";" : name + ": " + value);
    if (!added) return added.error();
  }
  for (std::string_view name : kCurlDefaults) {
    if (has_header(headers, name)) continue;
    auto added = list.append(std::string(name) + ":");
    if (!added) return added.error();
  }
  return list;
}

size_t append_body(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

bool is_visible_ascii_or_tab(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

HeaderList response_headers(CURL* easy) {
  HeaderList headers;
  curl_header* previous = nullptr;
  // Request -1: the last response of the transfer, in the order received.
  while (curl_header* h = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
    previous = h;
    std::string name = h->name;
    std::string_view value = h->value;
    // Names must be plain text too, or the JSON answer could not carry them.
    if (!is_visible_ascii_or_tab(value) || !is_http_token(name)) continue;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    headers.emplace_back(std::move(name), std::string(value));
  }
  return headers;
}

}  // namespace

ledgora::Result<FapiResponse> clerk_fetch(const FapiRequest& request, const RelayConfig& config) {
  auto prepared = prepare_request(request, config);
  if (!prepared) return prepared.error();

  CurlEasy easy;
  if (!easy.get()) return curl_error(CURLE_FAILED_INIT, {});
  auto headers = header_list(prepared->headers);
  if (!headers) return headers.error();

  std::array<char, CURL_ERROR_SIZE> error_buffer{};
  std::string body;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_buffer.data());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(e, CURLOPT_CURLU, prepared->url.get());
  curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, prepared->method.c_str());
  if (prepared->method == "HEAD") curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers->get());
  if (prepared->body) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(prepared->body->size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, prepared->body->data());
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(config.connect_timeout).count()));
  // Below one byte per second for stall_timeout: nothing is coming.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(config.stall_timeout.count()));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (config.ca_bundle) {
    curl_blob blob{const_cast<char*>(config.ca_bundle->data()), config.ca_bundle->size(),
                   CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
  }

  if (const CURLcode rc = curl_easy_perform(e); rc != CURLE_OK) {
    return curl_error(rc, error_buffer.data());
  }

  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  return FapiResponse{static_cast<std::uint16_t>(status), response_headers(e),
                      ledgora::decode_utf8_lossy(body)};
}

}  // namespace clerk_fapi
