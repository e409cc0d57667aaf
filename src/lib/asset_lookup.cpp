/*
 * Finds embedded files by request path and unpacks them. load_asset asks find_asset for an entry,
 * decompresses its brotli data and derives the MIME type from the entry's own path. The lookups
 * use binary search, so the table must be sorted by path in string_view order; in an unsorted
 * table existing entries can be missed.
 */
#include "lib/asset_lookup.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace ledgora::assets {
namespace {

// lower_bound yields the first path not less than the wanted one, which may be a different path,
// hence the equality test. The result points into the table and is valid as long as the table is.
const AssetEntry* find_exact(std::span<const AssetEntry> table, std::string_view path) {
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  return (it != table.end() && it->path == path) ? &*it : nullptr;
}

Result<std::string> decompress(std::span<const unsigned char> data) {
  std::string out;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return make_error("brotli decoder could not be created");
  size_t available_in = data.size();
  const uint8_t* next_in = data.data();
  // This start value lets the loop run at least once.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::array<uint8_t, 64 * 1024> buffer{};
  // The whole input is available from the start, so the loop repeats only because the buffer is
  // full: 150 KiB of output takes passes of 64, 64 and 22 KiB. If the decoder asks for more input
  // instead, the data is cut short; the loop ends and the result counts as corrupt.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t available_out = buffer.size();
    uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  // Freed before the result is tested, so the success and the error return both release it.
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return make_error("embedded asset is corrupt");
  return out;
}

}  // namespace

const AssetEntry* find_asset(std::span<const AssetEntry> table, std::string_view request_path) {
  std::string path(request_path);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // The exact path wins over the derived ones. "about" tries "/about", "/about.html" and
  // "/about/index.html" in turn.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const AssetEntry* e = find_exact(table, candidate)) return e;
  }
  // Unknown paths get the start page, so null is returned only when the table has no
  // "/index.html".
  return find_exact(table, "/index.html");
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
  };
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so "/a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string_view ext = path.substr(dot);
  // The comparison is case-sensitive and uses the last extension only: "/app.min.js" matches
  // ".js", "/x.PNG" matches nothing.
  for (const auto& [suffix, mime] : kTypes) {
    if (suffix == ext) return mime;
  }
  return "application/octet-stream";
}

Result<Asset> load_asset(std::span<const AssetEntry> table, std::string_view request_path) {
  const AssetEntry* entry = find_asset(table, request_path);
  if (entry == nullptr) return make_error("no embedded asset for " + std::string(request_path));
  auto body = decompress(entry->brotli);
  if (!body) return body.error();
  // The type comes from the entry found and not from the request: "/about" served from
  // "/about.html" must be text/html, while the request path has no extension.
  return Asset{entry->path, mime_type_for(entry->path), std::move(body).value()};
}

}  // namespace ledgora::assets
