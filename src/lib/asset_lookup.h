// Serving rule for the embedded UI: for a request path P answer the entry P,
// else P + ".html", else P + "/index.html", else "/index.html" (so a reload on
// a client-side route gets the start page). Thread-safe; no shared state.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "lib/asset_table.h"

namespace ledgora::assets {

struct Asset {
  std::string_view path;  // the entry found
  std::string_view mime;  // by the entry's file extension
  std::string body;       // decompressed bytes
};

// Finds the entry for `request_path` in `table` by the serving rule.
// Returns nullptr only when not even "/index.html" exists.
const AssetEntry* find_asset(std::span<const AssetEntry> table, std::string_view request_path);

// MIME type for a path's extension; "application/octet-stream" when unknown.
std::string_view mime_type_for(std::string_view path);

// Looks up and decompresses. Fails when nothing matches or the data is corrupt.
Result<Asset> load_asset(std::span<const AssetEntry> table, std::string_view request_path);

}  // namespace ledgora::assets
