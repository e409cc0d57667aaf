/*
 * Runs tables of suggested names through safe_download_name() and numbered_download_name(), then
 * checks the length limit with names built to exceed it. The long names cover a short extension,
 * none, one too long to keep, and letters of two bytes.
 */
#include "lib/download_name.h"

#include <gtest/gtest.h>

#include <string>

namespace ledgora {
namespace {

// `what` is printed when a case fails, as many inputs hold bytes that do not show. `suggested` is
// a std::string so that it can carry a NUL.
struct NameCase {
  const char* what;
  std::string suggested;
  std::string expected;
};

TEST(DownloadNameTest, KeepsOnlyASafeLastComponent) {
  // Some literals are split in two because a hex escape takes every hex digit after it: "\xaf"
  // followed directly by "evil" would swallow the 'e'. The NUL case passes its length, 11, since a
  // plain C string would end at "rap".
  const NameCase cases[] = {
      {"plain export name", "islemler-2026-12-16.xlsx", "islemler-2026-12-16.xlsx"},
      {"Turkish letters and spaces", "Rapor ı Çğş.xlsx", "Rapor ı Çğş.xlsx"},
      {"parent folders", "../../evil.xlsx", "evil.xlsx"},
      {"absolute path", "/etc/cron.d/job", "job"},
      {"Windows separators", "..\\..\\evil.xlsx", "evil.xlsx"},
      {"mixed separators", "a\\b/c.txt", "c.txt"},
      {"trailing separator leaves nothing", "reports/", "indirilen-dosya"},
      {"empty", "", "indirilen-dosya"},
      {"dot", ".", "indirilen-dosya"},
      {"dot dot", "..", "indirilen-dosya"},
      {"dots after a separator", "a/..", "indirilen-dosya"},
      {"only spaces", "   ", "indirilen-dosya"},
      {"hidden file", ".bashrc", "bashrc"},
      {"several leading dots", "...rapor.xlsx", "rapor.xlsx"},
      {"surrounding spaces", "  rapor.xlsx  ", "rapor.xlsx"},
      {"newline and tab", "rap\nor\t.xlsx", "rapor.xlsx"},
      {"NUL inside", std::string("rap\0or.xlsx", 11), "rapor.xlsx"},
      {"DEL", "rapor\x7f.xlsx", "rapor.xlsx"},
      {"C1 control (U+0085)", "rapor\xc2\x85.xlsx", "rapor.xlsx"},
      {"stray continuation byte", "rapor\x80.xlsx", "rapor.xlsx"},
      {"overlong slash cannot sneak a separator",
       "..\xc0\xaf"
       "evil",
       "evil"},
      {"lone surrogate",
       "a\xed\xa0\x80"
       "b",
       "ab"},
      {"cut sequence at the end", "rapor\xc4", "rapor"},
      {"only control characters", "\x01\x02", "indirilen-dosya"},
      {"emoji kept", "rapor \xf0\x9f\x8c\xb0.xlsx", "rapor \xf0\x9f\x8c\xb0.xlsx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.what;
  }
}

TEST(DownloadNameTest, LongNamesAreCutKeepingTheExtension) {
  const std::string stem(300, 'a');
  const std::string cut = safe_download_name(stem + ".xlsx");
  EXPECT_EQ(cut.size(), kMaxDownloadNameBytes);
  // ".xlsx" takes 5 of the 200 bytes, which leaves 195 for the stem.
  EXPECT_EQ(cut, std::string(kMaxDownloadNameBytes - 5, 'a') + ".xlsx");

  // No extension worth keeping: the name is simply cut.
  EXPECT_EQ(safe_download_name(std::string(300, 'b')), std::string(kMaxDownloadNameBytes, 'b'));
  // From its dot this extension is 299 bytes long, over the 16-byte limit, so it counts as part of
  // the stem and the whole name is cut at 200.
  const std::string long_ext = "x." + std::string(298, 'e');
  EXPECT_EQ(safe_download_name(long_ext), long_ext.substr(0, kMaxDownloadNameBytes));

  // Two-byte letters: the cut never splits one.
  std::string turkish;
  for (int i = 0; i < 150; ++i) turkish += "ı";  // 300 bytes
  // The stem may have 195 bytes, which falls in the middle of a letter, so the cut steps back to
  // 194. The result is 97 letters and ".xlsx", 199 bytes, which is why the next check is an upper
  // bound.
  const std::string t = safe_download_name(turkish + ".xlsx");
  ASSERT_LE(t.size(), kMaxDownloadNameBytes);
  EXPECT_EQ(t.substr(t.size() - 5), ".xlsx");
  const std::string t_stem = t.substr(0, t.size() - 5);
  EXPECT_EQ(t_stem.size() % 2, 0u);
  EXPECT_EQ(safe_download_name(t), t);  // already safe: unchanged

  // A numbered alternative of a cut name still fits a 255-byte file name.
  EXPECT_LE(numbered_download_name(cut, 999).size(), 255u);
}

// Only the last dot counts, so "arsiv.tar.gz" gets its number before ".gz". The dot that starts
// ".profile" begins no extension, so there the number goes at the end.
TEST(DownloadNameTest, NumbersAlternativesLikeABrowser) {
  const struct {
    const char* name;
    unsigned n;
    const char* expected;
  } cases[] = {
      {"Rapor ı.xlsx", 0, "Rapor ı.xlsx"},       {"Rapor ı.xlsx", 1, "Rapor ı (1).xlsx"},
      {"Rapor ı.xlsx", 12, "Rapor ı (12).xlsx"}, {"indirilen-dosya", 2, "indirilen-dosya (2)"},
      {"arsiv.tar.gz", 1, "arsiv.tar (1).gz"},   {".profile", 1, ".profile (1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_download_name(c.name, c.n), c.expected) << c.name << " " << c.n;
  }
}

}  // namespace
}  // namespace ledgora
