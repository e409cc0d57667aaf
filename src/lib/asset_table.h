// The embedded UI: every file of the UI build, brotli-compressed, compiled
// into the executable by tools/embed_assets. Immutable static data; safe to
// read from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ledgora::assets {

struct AssetEntry {
  std::string_view path;                 // absolute URL path, e.g. "/index.html"
  std::span<const unsigned char> brotli;  // compressed bytes
};

// The generated table, sorted by path.
std::span<const AssetEntry> embedded_assets();

}  // namespace ledgora::assets
