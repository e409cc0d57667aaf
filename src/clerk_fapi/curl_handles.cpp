/*
 * Ties the life of libcurl handles to C++ objects. The constructors of the easy and URL owners run
 * the global initialisation first, through a comma expression, and call_once makes concurrent
 * first users wait for it. Moves leave null behind, so the destructor of the source frees nothing.
 */
#include "clerk_fapi/curl_handles.h"

#include <mutex>
#include <utility>

namespace clerk_fapi {

void ensure_curl_initialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Trailing line ends are cut before the comparison, so a detail that merely repeats the code's
// text is not appended. An empty buffer yields the code's text alone.
ledgora::Error curl_error(CURLcode code, std::string_view error_buffer) {
  std::string message = curl_easy_strerror(code);
  while (!error_buffer.empty() && (error_buffer.back() == '\n' || error_buffer.back() == '\r')) {
    error_buffer.remove_suffix(1);
  }
  if (!error_buffer.empty() && error_buffer != message) {
    message += ": ";
    message += error_buffer;
  }
  return ledgora::make_error(std::move(message), static_cast<int>(code));
}

ledgora::Error curl_url_error(CURLUcode code) {
  return ledgora::make_error(curl_url_strerror(code), static_cast<int>(code));
}

CurlEasy::CurlEasy() : handle_((ensure_curl_initialised(), curl_easy_init())) {}
CurlEasy::~CurlEasy() {
  if (handle_) curl_easy_cleanup(handle_);
}
CurlEasy::CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
CurlEasy& CurlEasy::operator=(CurlEasy&& other) noexcept {
  if (this != &other) {
    if (handle_) curl_easy_cleanup(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

// No null check is needed: curl_slist_free_all accepts null.
CurlSlist::~CurlSlist() { curl_slist_free_all(list_); }
CurlSlist::CurlSlist(CurlSlist&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
CurlSlist& CurlSlist::operator=(CurlSlist&& other) noexcept {
  if (this != &other) {
    curl_slist_free_all(list_);
    list_ = std::exchange(other.list_, nullptr);
  }
  return *this;
}
ledgora::Status CurlSlist::append(const std::string& line) {
  // libcurl copies the line, so callers may pass a temporary. On failure it returns null and
  // leaves the old list intact; assigning straight to list_ would leak it.
  curl_slist* grown = curl_slist_append(list_, line.c_str());
  if (!grown) return curl_error(CURLE_OUT_OF_MEMORY, {});
  list_ = grown;
  return {};
}

CurlUrl::CurlUrl() : handle_((ensure_curl_initialised(), curl_url())) {}
CurlUrl::~CurlUrl() {
  if (handle_) curl_url_cleanup(handle_);
}
CurlUrl::CurlUrl(CurlUrl&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
CurlUrl& CurlUrl::operator=(CurlUrl&& other) noexcept {
  if (this != &other) {
    if (handle_) curl_url_cleanup(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}
ledgora::Result<std::string> CurlUrl::part(CURLUPart which, unsigned int flags) const {
  char* text = nullptr;
  const CURLUcode rc = curl_url_get(handle_, which, &text, flags);
  if (rc != CURLUE_OK) return curl_url_error(rc);
  // libcurl allocated text, so it is copied and then released with curl_free.
  std::string out = text;
  curl_free(text);
  return out;
}

}  // namespace clerk_fapi
