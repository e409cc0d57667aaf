/*
 * Checks version parsing and context building, including the exact error texts.
 */
#include "lib/app_context.h"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

TEST(ParseVersionTest, AcceptsSemanticVersions) {
  auto v = parse_version("1.20.3-rc.1+build.7");
  ASSERT_TRUE(v.ok()) << v.error().message;
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_EQ(v->pre_release, "rc.1");
  EXPECT_EQ(v->build, "build.7");
  EXPECT_TRUE(parse_version("0.2.0").ok());
}

// The inputs fail at different steps: "1.2.3-" has an empty pre-release, "1..3" an empty number,
// and "-1.2.3" becomes pre-release "1.2.3" with nothing left as core.
TEST(ParseVersionTest, RejectsMalformedVersions) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1.2.3-", "1.2.3+",
                           "v1.2.3", "1..3", "-1.2.3"}) {
    auto v = parse_version(text);
    ASSERT_FALSE(v.ok()) << text;
    EXPECT_EQ(v.error().message, "invalid version \"" + std::string(text) + "\"");
  }
}

TEST(MaterializeContextTest, NeedsTheStartPage) {
  // One zero byte is enough as content, since materialize_context compares paths and does not
  // decompress anything.
  static const unsigned char kBytes[] = {0};
  const assets::AssetEntry without_index[] = {{"/_app/version.json", kBytes}};
  // The version is parsed before the assets are searched, so getting this message also shows that
  // the build's own version parses.
  auto missing = materialize_context(without_index);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "the embedded UI has no /index.html");

  const assets::AssetEntry with_index[] = {{"/index.html", kBytes}};
  auto ctx = materialize_context(with_index);
  ASSERT_TRUE(ctx.ok()) << ctx.error().message;
  ASSERT_EQ(ctx->windows.size(), 1u);
  const auto& main = ctx->windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "ledgora://localhost/");
  EXPECT_EQ(main.title, "Ledgora");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.min_width, 940);
  EXPECT_EQ(main.min_height, 640);
}

}  // namespace
}  // namespace ledgora
