/*
 * Runs one blocking libcurl GET and returns the whole body from memory. https_get checks the URL
 * and headers before it connects, then gives libcurl a Transfer that on_data fills chunk by chunk.
 * That Transfer carries everything the callback shares with its caller: the body so far, whether
 * the start was announced and whether the size limit was hit. The observer's finished call comes
 * after the status check, so a failed download never reports it.
 */
#include "updater/https_get.h"

#include "clerk_fapi/curl_handles.h"
#include "updater/manifest.h"

namespace updater {
namespace {

struct Transfer {
  CURL* handle = nullptr;
  const HttpsOptions* options = nullptr;
  const DownloadObserver* observer = nullptr;
  std::string body;
  bool started = false;
  bool too_large = false;
};

// Runs its body once per transfer, on the first accepted chunk or, for an empty answer, after the
// transfer. libcurl gives -1 for an unknown length, which becomes nullopt, so 0 still means a
// length known to be zero.
void announce_start(Transfer& t) {
  if (t.started) return;
  t.started = true;
  if (!t.observer->started) return;
  curl_off_t length = -1;
  curl_easy_getinfo(t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.observer->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never outgrows the limit: with max_bytes 10 and 8 bytes
  // held, a chunk of 2 is kept and one of 3 aborts. The default limit of 0 refuses any non-empty
  // body.
  if (t.body.size() + n > t.options->max_bytes) {
    t.too_large = true;
    return 0;  // aborts the transfer
  }
  announce_start(t);
  t.body.append(data, n);
  if (t.observer->progress) t.observer->progress(n);
  return n;
}

bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

ledgora::Result<std::string> https_get(const std::string& url, const HttpsOptions& options,
                                       const DownloadObserver& observer) {
  if (!is_https_url(url)) return ledgora::make_error("refusing a non-https update URL: " + url);
  clerk_fapi::CurlEasy easy;
  if (!easy.get()) return clerk_fapi::curl_error(CURLE_OUT_OF_MEMORY, {});
  clerk_fapi::CurlSlist headers;
  for (const auto& [name, value] : options.headers) {
    // A line break would end this header and begin another; a colon in the name would move the
    // point where the value starts.
    if (name.empty() || has_line_break(name) || name.find(':') != std::string::npos ||
        has_line_break(value)) {
      return ledgora::make_error("invalid request header for the update server");
    }
    if (auto st = headers.append(name + ": " + value); !st) return st.error();
  }

  Transfer t{easy.get(), &options, &observer};
  std::string error_buffer(CURL_ERROR_SIZE, '\0');
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_buffer.data());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled download fails instead of hanging: under 1 byte/s for a minute.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_blob blob{};
  if (options.ca_bundle) {
    // NOCOPY makes libcurl read the caller's bytes directly, so options.ca_bundle must stay alive
    // until the transfer ends.
    blob = curl_blob{const_cast<char*>(options.ca_bundle->data()), options.ca_bundle->size(),
                     CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
  }

  const CURLcode rc = curl_easy_perform(e);
  // Comes before the rc checks because the abort in on_data also surfaces as a libcurl write
  // error, which would hide the real reason.
  if (t.too_large) return ledgora::make_error("the update server sent more than expected");
  if (rc == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    return ledgora::make_error("the update server answered HTTP " + std::to_string(status),
                               static_cast<int>(status));
  }
  if (rc != CURLE_OK) return clerk_fapi::curl_error(rc, error_buffer.c_str());
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // FAILONERROR covers only 400 and above; this catches the rest, such as a 304.
  if (status < 200 || status > 299) {
    return ledgora::make_error("the update server answered HTTP " + std::to_string(status),
                               static_cast<int>(status));
  }
  announce_start(t);  // an empty body still starts and finishes
  if (observer.finished) observer.finished();
  return std::move(t.body);
}

}  // namespace updater
