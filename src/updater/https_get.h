// One HTTPS GET for the updater: manifest and archive downloads. Only https
// (redirects included); the server certificate is verified against the
// trust store of the build (clerk_fapi::RelayConfig's bundle). Thread-safe:
// each call uses its own handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledgora/result.h"

namespace updater {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpsOptions {
  // PEM bundle to trust instead of libcurl's default; null: the system store.
  std::shared_ptr<const std::string> ca_bundle;
  Headers headers;  // sent as given; names and values without CR or LF
  std::size_t max_bytes = 0;
};

// Download progress, called on the calling thread in this order: started
// once (with Content-Length when the server sent one), progress per chunk,
// finished once after the last byte. Any of them may be empty.
struct DownloadObserver {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> progress;
  std::function<void()> finished;
};

// The body of a 2xx answer. Fails on a non-https URL, a transport or TLS
// error, an answer status outside 2xx ("... answered HTTP 404"), a body
// larger than max_bytes, or headers with line breaks.
ledgora::Result<std::string> https_get(const std::string& url, const HttpsOptions& options,
                                       const DownloadObserver& observer = {});

}  // namespace updater
