// The release manifest at the update endpoint, as the updater relies on it.
// Values only; thread-safe.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace updater {

struct Manifest {
  std::string version;    // a semantic version
  std::string notes;      // may be empty
  std::string pub_date;   // may be empty
  std::string url;        // of this platform's archive; https
  std::string signature;  // of this platform's archive (minisign)
  nlohmann::json raw;     // the whole document
};

// Parses the manifest and picks the entry of `platform`. Fails, naming the
// field, when `version` is missing or not a semantic version, when the
// platform has no entry or its `url` or `signature` is missing or empty, or
// when the url does not use https. `notes` and `pub_date` may be absent or
// null (empty then) but must be text when present.
ledgora::Result<Manifest> parse_manifest(std::string_view body, std::string_view platform);

// True for an absolute https URL with a host.
bool is_https_url(std::string_view url);

}  // namespace updater
