// RAII owners of libcurl handles and the one place where libcurl's error
// codes become ledgora::Error. Handles are move-only; a moved-from owner is
// empty. None of them is safe to use from two threads at once.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace clerk_fapi {

// Initialises libcurl once per process (thread-safe); call before any handle.
void ensure_curl_initialised();

// "<curl's text for code>: <detail>" when the error buffer adds something.
ledgora::Error curl_error(CURLcode code, std::string_view error_buffer);
ledgora::Error curl_url_error(CURLUcode code);

class CurlEasy {
 public:
  CurlEasy();  // get() is null if libcurl could not allocate
  ~CurlEasy();
  CurlEasy(CurlEasy&& other) noexcept;
  CurlEasy& operator=(CurlEasy&& other) noexcept;
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

class CurlSlist {
 public:
  CurlSlist() = default;
  ~CurlSlist();
  CurlSlist(CurlSlist&& other) noexcept;
  CurlSlist& operator=(CurlSlist&& other) noexcept;
  CurlSlist(const CurlSlist&) = delete;
  CurlSlist& operator=(const CurlSlist&) = delete;
  // Fails only when libcurl cannot allocate.
  ledgora::Status append(const std::string& line);
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

class CurlUrl {
 public:
  CurlUrl();  // get() is null if libcurl could not allocate
  ~CurlUrl();
  CurlUrl(CurlUrl&& other) noexcept;
  CurlUrl& operator=(CurlUrl&& other) noexcept;
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;
  CURLU* get() const { return handle_; }
  // One part of the URL as text; fails with the URL parser's message.
  ledgora::Result<std::string> part(CURLUPart which, unsigned int flags = 0) const;

 private:
  CURLU* handle_;
};

}  // namespace clerk_fapi
