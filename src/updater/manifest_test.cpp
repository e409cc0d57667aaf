/*
 * Checks parse_manifest by starting from one valid document and changing it. Each test serialises
 * its JSON to text first, so the real parser runs too. The failure cases form a table of single
 * edits with the exact message expected, which also fixes the wording that callers see.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

// Returns a fresh document on each call, so a test can edit its copy freely. The darwin entry uses
// http on purpose of contrast: parsing for linux-x86_64 still succeeds, which shows that other
// platforms' entries are not checked.
Json valid() {
  return {{"version", "0.3.0"},
          {"notes", "Yenilikler\nDüzeltmeler"},
          {"pub_date", "2026-12-01T10:00:00Z"},
          {"platforms",
           {{"linux-x86_64", {{"url", "https://example.com/a.tar.gz"}, {"signature", "c2ln"}}},
            {"darwin-x86_64", {{"url", "http://example.com/mac"}, {"signature", "x"}}}}}};
}

TEST(ManifestTest, PicksThisPlatformsEntry) {
  auto m = updater::parse_manifest(valid().dump(), "linux-x86_64");
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(m->version, "0.3.0");
  EXPECT_EQ(m->notes, "Yenilikler\nDüzeltmeler");
  EXPECT_EQ(m->pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(m->url, "https://example.com/a.tar.gz");
  EXPECT_EQ(m->signature, "c2ln");
  // Compares parsed JSON values, so raw must hold the whole document, including the darwin entry
  // that was not picked.
  EXPECT_EQ(m->raw, valid());
}

TEST(ManifestTest, NotesAndDateMayBeAbsentOrNull) {
  Json doc = valid();
  doc.erase("notes");
  // One field is erased and the other set to null, so both forms of absence are covered in one
  // parse.
  doc["pub_date"] = nullptr;
  auto m = updater::parse_manifest(doc.dump(), "linux-x86_64");
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(m->notes, "");
  EXPECT_EQ(m->pub_date, "");
}

// One failure case. name becomes the test's suffix, so it may hold only letters, digits and
// underscores; change edits a valid document; message is the error text after the common prefix.
struct Bad {
  const char* name;
  std::function<void(Json&)> change;
  const char* message;
};

class BadManifestTest : public testing::TestWithParam<Bad> {};

TEST_P(BadManifestTest, FailsNamingTheField) {
  Json doc = valid();
  GetParam().change(doc);
  auto m = updater::parse_manifest(doc.dump(), "linux-x86_64");
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().message, std::string("invalid update manifest: ") + GetParam().message);
}

// Returns a reference into doc, so edits made through it change the document under test.
auto& linux_entry(Json& doc) { return doc["platforms"]["linux-x86_64"]; }

// Each edit breaks one thing and leaves the rest valid, so no earlier check can fail first. For
// example, "3.0" is non-empty text and passes required_text, then fails as a version because it
// lacks the third number.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadManifestTest,
    testing::Values(
        Bad{"no_version", [](Json& d) { d.erase("version"); }, "missing version"},
        Bad{"version_number", [](Json& d) { d["version"] = 3; }, "version must be non-empty text"},
        Bad{"version_not_semantic", [](Json& d) { d["version"] = "3.0"; },
            "version \"3.0\" is not semantic"},
        Bad{"notes_not_text", [](Json& d) { d["notes"] = Json::array(); }, "notes must be text"},
        Bad{"no_platforms", [](Json& d) { d.erase("platforms"); }, "missing platforms"},
        Bad{"no_entry", [](Json& d) { d["platforms"].erase("linux-x86_64"); },
            "no entry for linux-x86_64"},
        Bad{"no_url", [](Json& d) { linux_entry(d).erase("url"); },
            "missing platforms.linux-x86_64.url"},
        Bad{"empty_url", [](Json& d) { linux_entry(d)["url"] = ""; },
            "platforms.linux-x86_64.url must be non-empty text"},
        Bad{"http_url", [](Json& d) { linux_entry(d)["url"] = "http://example.com/a.tar.gz"; },
            "platforms.linux-x86_64.url must use https"},
        Bad{"file_url", [](Json& d) { linux_entry(d)["url"] = "file:///tmp/a.tar.gz"; },
            "platforms.linux-x86_64.url must use https"},
        Bad{"relative_url", [](Json& d) { linux_entry(d)["url"] = "/desktop/a.tar.gz"; },
            "platforms.linux-x86_64.url must use https"},
        Bad{"no_signature", [](Json& d) { linux_entry(d).erase("signature"); },
            "missing platforms.linux-x86_64.signature"},
        Bad{"null_signature", [](Json& d) { linux_entry(d)["signature"] = nullptr; },
            "missing platforms.linux-x86_64.signature"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both halves of the check: the empty text and "{" do not parse, while "[]" and the quoted
// string are valid JSON of the wrong type.
TEST(ManifestTest, RefusesWhatIsNotAJsonObject) {
  for (const char* body : {"", "[]", "{", "\"0.3.0\""}) {
    auto m = updater::parse_manifest(body, "linux-x86_64");
    ASSERT_FALSE(m.ok()) << body;
    EXPECT_EQ(m.error().message, "invalid update manifest: not a JSON object");
  }
}

}  // namespace
