/*
 * Checks the serving rule, decompression and MIME lookup against a small table built in memory.
 * The fixture compresses five short bodies with brotli and stores the bytes in storage_, while
 * table_ holds views into them, so storage_ has to live as long as the table is used. Each body
 * names its own path, which lets a test tell from the decompressed text which entry was served.
 */
#include "lib/asset_lookup.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledgora::assets {
namespace {

// A tiny table built at test time with the same compression as the build step.
class AssetLookupTest : public ::testing::Test {
 protected:
  // The paths are in ascending byte order ('_' is 0x5f, 'a' is 0x61), as in the generated table,
  // which is sorted by path. Keep that order when adding entries.
  void SetUp() override {
    for (const char* path :
         {"/_app/x.js", "/about.html", "/docs/index.html", "/index.html", "/robots.txt"}) {
      add(path, std::string("body of ") + path);
    }
  }

  void add(std::string_view path, const std::string& body) {
    size_t size = BrotliEncoderMaxCompressedSize(body.size()) + 64;
    auto& buf = storage_.emplace_back(size);
    // size goes in as the buffer's capacity and comes back as the compressed length.
    ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                                      reinterpret_cast<const uint8_t*>(body.data()), &size,
                                      buf.data()));
    // Cut to the real length before the span is taken, or the entry would include unused bytes
    // after the stream.
    buf.resize(size);
    // path is kept as a view, so callers must pass text that outlives the table; SetUp passes
    // literals.
    table_.push_back(AssetEntry{path, buf});
  }

  std::vector<std::vector<unsigned char>> storage_ = [] {
    std::vector<std::vector<unsigned char>> v;
    v.reserve(16);  // entries keep spans into these buffers
    return v;
  }();
  std::vector<AssetEntry> table_;
};

TEST_F(AssetLookupTest, FollowsTheServingOrder) {
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"/_app/x.js", "/_app/x.js"},      // exact entry
      {"/about", "/about.html"},         // P.html
      {"/docs", "/docs/index.html"},     // P/index.html
      {"/customers/42", "/index.html"},  // client-side route
      {"/favicon.ico", "/index.html"},   // missing file
      {"/", "/index.html"},              // "/" + "/index.html" is not an entry; fallback
      {"robots.txt", "/robots.txt"},     // tolerated without the leading slash
  };
  for (const auto& c : cases) {
    const AssetEntry* e = find_asset(table_, c.request);
    ASSERT_NE(e, nullptr) << c.request;
    EXPECT_EQ(e->path, c.served) << c.request;
  }
}

TEST_F(AssetLookupTest, DecompressesWithMimeType) {
  // The MIME type must come from the entry found: the request itself has no extension and would
  // give application/octet-stream.
  auto asset = load_asset(table_, "/customers/7");
  ASSERT_TRUE(asset.ok()) << asset.error().message;
  EXPECT_EQ(asset->body, "body of /index.html");
  EXPECT_EQ(asset->mime, "text/html");
}

TEST_F(AssetLookupTest, CorruptDataIsAnError) {
  static const unsigned char kGarbage[] = {0xff, 0xfe, 0x00, 0x13};
  std::vector<AssetEntry> bad{{"/index.html", kGarbage}};
  // The path matches exactly, so the error can come only from decompressing.
  auto asset = load_asset(bad, "/index.html");
  ASSERT_FALSE(asset.ok());
  EXPECT_EQ(asset.error().message, "embedded asset is corrupt");
}

TEST(AssetLookup, EmptyTableFindsNothing) {
  EXPECT_EQ(find_asset({}, "/index.html"), nullptr);
  EXPECT_FALSE(load_asset({}, "/x").ok());
}

TEST(MimeType, ByExtension) {
  struct Case {
    const char* path;
    const char* mime;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/_app/immutable/entry/start.CE.js", "text/javascript"},
      {"/_app/immutable/assets/0.css", "text/css"},
      {"/_app/version.json", "application/json"},
      {"/_app/immutable/assets/figtree.woff2", "font/woff2"},
      {"/logo.svg", "image/svg+xml"},
      {"/noext", "application/octet-stream"},
      {"/dir.d/noext", "application/octet-stream"},
  };
  // "/dir.d/noext" shows that a dot in a directory name does not start an extension.
  for (const auto& c : cases) EXPECT_EQ(mime_type_for(c.path), c.mime) << c.path;
}

}  // namespace
}  // namespace ledgora::assets
