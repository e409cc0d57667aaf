// The embedded UI: every file of the UI build, brotli-compressed, compiled
// into the executable by tools/embed_assets. Immutable static data; safe to
// read from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ledgora::assets {

struct AssetEntry {
  std::string_view path;                  // absolute URL path, e.g. "/index.html"
  std::span<const unsigned char> brotli;  // compressed bytes
};

// The generated table, sorted by path.
std::span<const AssetEntry> embedded_assets();

// "sha256-<base64>" of each inline script of "/index.html", in page order;
// the content policy allows exactly these inline scripts.
std::span<const std::string_view> start_page_script_hashes();

}  // namespace ledgora::assets
