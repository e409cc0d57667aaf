/*
 * Feeds each row of one table to both the validator and the lossy decoder: valid text must come
 * back byte for byte, ill-formed text with one U+FFFD per maximal ill-formed part.
 */
#include "ledgora/utf8.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  // A std::string carries its length, so the row with an embedded NUL keeps all three bytes.
  std::string input;
  bool valid;
  std::string lossy;
};

const std::string kFffd = "\xEF\xBF\xBD";

class Utf8Test : public testing::TestWithParam<Case> {};

TEST_P(Utf8Test, ValidatesAndDecodes) {
  const Case& c = GetParam();
  EXPECT_EQ(ledgora::is_valid_utf8(c.input), c.valid);
  EXPECT_EQ(ledgora::decode_utf8_lossy(c.input), c.lossy);
}

// After ED the second byte may be at most 9F, so ED A0 80 fails after one byte and the two
// leftovers fail singly: three replacements. Literals are split where a following letter would be
// read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    testing::Values(Case{"empty", "", true, ""},
                    Case{"turkish", "Giri\xC5\x9F tamamland\xC4\xB1", true,
                         "Giri\xC5\x9F tamamland\xC4\xB1"},
                    Case{"four_byte", "\xF0\x9F\x8C\xB0", true, "\xF0\x9F\x8C\xB0"},
                    Case{"lone_continuation",
                         "a\x80"
                         "b",
                         false, "a" + kFffd + "b"},
                    Case{"overlong_slash", "\xC0\xAF", false, kFffd + kFffd},
                    Case{"surrogate", "\xED\xA0\x80", false, kFffd + kFffd + kFffd},
                    Case{"above_max", "\xF4\x90\x80\x80", false, kFffd + kFffd + kFffd + kFffd},
                    // A truncated sequence is one maximal subpart: one replacement.
                    Case{"truncated_at_end", "x\xE2\x82", false, "x" + kFffd},
                    Case{"truncated_then_ascii",
                         "\xF0\x9F\x8C"
                         "a",
                         false, kFffd + "a"},
                    Case{"latin1_byte", "caf\xE9", false, "caf" + kFffd},
                    Case{"nul_is_valid", std::string("a\0b", 3), true, std::string("a\0b", 3)}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
