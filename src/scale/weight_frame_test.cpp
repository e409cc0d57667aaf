/*
 * Runs parse_weight_frame over tables of lines: those that must give an exact text, sign, status
 * and kind, and those that must give nothing.
 */
#include "scale/weight_frame.h"

#include <gtest/gtest.h>

namespace ledgora::scale {
namespace {

struct Case {
  const char* line;
  const char* kg;
  bool negative;
  // Empty for the bare form, where the parser must report "unknown" and not "moving".
  std::optional<bool> stable;
  bool net;
};

TEST(WeightFrame, ReadsTheCommonFormsExactly) {
  const Case cases[] = {
      {"ST,GS,+0001234.5kg", "1234.5", false, true, false},
      {"US,NT,-   12.50 kg", "12.50", true, false, true},
      {"ST,NT,+0000000.0kg", "0.0", false, true, true},
      {"ST,GS,-0000000.0kg", "0.0", false, true, false},  // a zero has no sign
      {"   1234.5 kg", "1234.5", false, std::nullopt, false},
      {"1234 KG", "1234", false, std::nullopt, false},
      {"ST,GS,+0012345g", "12.345", false, true, false},
      {"ST,GS,+12.5 g", "0.0125", false, true, false},
      {"ST,GS,+1.2345t", "1234.5", false, true, false},
      {"ST,GS,+2 t", "2000", false, true, false},
      {"ST,GS,+0.05t", "50", false, true, false},
      {"ST,GS,+0001234.5kg\r", "1234.5", false, true, false},
  };
  // The kg text is compared as a string, so a dropped trailing zero ("12.5" for "12.50") fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto frame = parse_weight_frame(c.line);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->kg, c.kg);
    EXPECT_EQ(frame->negative, c.negative);
    EXPECT_EQ(frame->stable, c.stable);
    EXPECT_EQ(frame->net, c.net);
  }
}

// The lines fail at different steps: "12,5 kg" splits into two fields, "ST,GS,++12kg" has no digit
// after its first sign, and "ST,GS,+12 kg x" leaves "kg x" as the unit.
TEST(WeightFrame, AnythingElseIsNotAWeight) {
  for (const char* line :
       {"", "kg", "ST,GS,kg", "OL,GS,+9999999.9kg",  // overload
        "ST,TR,+0000010.0kg",                        // tare, not a load
        "ST,GS,+12.5lb", "ST,GS,+12.5", "ST,GS,+12..5kg", "ST,GS,+12.kg", "ST,GS,+.kg",
        "ST,GS,+1234567890123kg",  // more digits than any indicator
        "ST,+12kg", "ST,GS,NT,+12kg", "st,gs,+12kg", "ST,GS,++12kg", "ST,GS,+12 kg x",
        "\x01\x02\xff", "12,5 kg"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parse_weight_frame(line).has_value());
  }
}

}  // namespace
}  // namespace ledgora::scale
