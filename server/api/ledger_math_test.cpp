/*
 * Checks the ledger arithmetic against figures worked out by hand, in the same integer hundredths
 * the server stores. Where a result goes through to_figure(), the optional is compared with a
 * plain number, so a refused figure fails the check just as a wrong one does. Results too large
 * for 64 bits are compared as Wide with EXPECT_TRUE, which needs only an == on the type. The cases
 * cover ties, empty and non-positive input, products past 64 bits and both ends of the storable
 * range.
 */
#include "api/ledger_math.h"

#include <gtest/gtest.h>

namespace ledgora::api {
namespace {

// One row of the payable weight table: gross and expected are centi-kg, yield and base hundredths
// of a percent, so 5200 against 5000 means 52 % against 50 %.
struct PayableCase {
  int64_t gross;
  std::optional<int64_t> yield;
  int64_t base;
  int64_t expected;
};

// The row with gross 25 is the exact tie: 25 × 5100 ÷ 5000 = 25.5, and (2 × 127500 + 5000) ÷ 10000
// gives 26.
TEST(LedgerMath, PayableWeightRoundsHalfUpOnHundredths) {
  const PayableCase cases[] = {
      {100000, 5200, 5000, 104000},          // 1,000 kg at 52 against 50 → 1,040 kg
      {33333, 4850, 5000, 32333},            // 333.33 × 48.5 ÷ 50 = 323.330.. → 323.33
      {100000, std::nullopt, 5000, 100000},  // no yield: gross unchanged
      {100000, 0, 5000, 100000},             // yield 0 counts as none
      {100000, 5000, 5000, 100000},          // yield equal to base
      {1, 5100, 5000, 1},                    // 0.0102 → 0.01
      {25, 5100, 5000, 26},                  // 0.255 → 0.26 (half up)
      {0, 5200, 5000, 0},
      {100000, 5200, 0, 0},
  };
  for (const auto& c : cases) {
    // An absent yield is printed as -1, so a failure message tells it apart from the row with
    // yield 0.
    EXPECT_EQ(to_figure(payable_weight(c.gross, c.yield, c.base)), c.expected)
        << c.gross << " at " << c.yield.value_or(-1) << " / " << c.base;
  }
}

// Centi-kg times kuruş per kg is a hundred times too large, so the product is divided by 100: 150
// × 33 = 4950, then 49.5, which rounds up to 50.
TEST(LedgerMath, AmountRoundsHalfUpToKurus) {
  EXPECT_EQ(to_figure(amount_for(150, 33)), 50);            // 1.5 kg × 0.33 = 0.495 → 0.50
  EXPECT_EQ(to_figure(amount_for(104000, 4250)), 4420000);  // 1,040 kg × 42.50 = 44,200
  EXPECT_EQ(to_figure(amount_for(1, 1)), 0);                // 0.0001 → 0.00
  EXPECT_EQ(to_figure(amount_for(0, 4250)), 0);
  EXPECT_EQ(to_figure(amount_for(100, -1)), 0);
  // The exact quotient is 9999899999000.01, so the last hundredth is dropped.
  EXPECT_EQ(to_figure(amount_for(9999999999, 99999)), 9999899999000);
}

// Net times rate is divided by 10,000: 123455 × 100 gives 1234.55 and rounds to 1235, while 50 ×
// 100 gives the exact tie 0.5 and goes up to 1.
TEST(LedgerMath, VatOnNetRoundsHalfUp) {
  EXPECT_EQ(to_figure(vat_for(123455, 100)), 1235);  // 1,234.55 at 1% = 12.3455 → 12.35
  EXPECT_EQ(to_figure(vat_for(100000, 2000)), 20000);
  EXPECT_EQ(to_figure(vat_for(50, 100)), 1);  // 0.005 → 0.01
  EXPECT_EQ(to_figure(vat_for(100000, 0)), 0);
}

TEST(LedgerMath, ProductsPast64BitsStayExact) {
  // 1,000,000,000 kg × 10,000,000,000 ₺ = 10^19 ₺ = 10^21 kuruş.
  const Wide amount = amount_for(100000000000, 1000000000000);
  // 10^21 does not fit a 64-bit literal, so the expected value is built as a Wide from 10^18 times
  // 1000.
  EXPECT_TRUE(amount == Wide{1000000000000000000} * 1000);
  EXPECT_EQ(to_figure(amount), std::nullopt);
  // 80 trillion ₺ at 100 %: the net times the rate is past 2^63.
  EXPECT_EQ(to_figure(vat_for(8000000000000000, 10000)), 8000000000000000);
  // 999,999,999,999.99 kg at a yield of 100 against a base of 0.01.
  EXPECT_EQ(to_figure(payable_weight(99999999999999, 10000, 1)), std::nullopt);
  // Eleven times 90 trillion ₺ over 99 billion kg: total × 100 is past 2^63.
  EXPECT_TRUE(average_per(Wide{99} * 1000000000000000, 9900000000000) == Wide{1000000});
}

// The limit itself is still storable, with either sign; one hundredth beyond it is refused rather
// than clamped.
TEST(LedgerMath, FiguresEndAtTwoToTheFiftyThird) {
  EXPECT_EQ(to_figure(kMaxFigure), kMaxFigure);
  EXPECT_EQ(to_figure(-Wide{kMaxFigure}), -kMaxFigure);
  EXPECT_EQ(to_figure(Wide{kMaxFigure} + 1), std::nullopt);
  EXPECT_EQ(to_figure(-Wide{kMaxFigure} - 1), std::nullopt);
}

// Ties move away from zero: 5 ÷ 2 is (10 + 2) ÷ 4 = 3, and -5 ÷ 2 mirrors it to -3, where adding a
// half and taking the floor would give -2.
TEST(LedgerMath, RoundDivKeepsSignAndRoundsMagnitude) {
  EXPECT_EQ(to_figure(round_div(5, 2)), 3);
  EXPECT_EQ(to_figure(round_div(-5, 2)), -3);
  EXPECT_EQ(to_figure(round_div(4, 3)), 1);
  EXPECT_EQ(to_figure(round_div(0, 7)), 0);
}

TEST(LedgerMath, AveragePerUnit) {
  // 4,420,000 kuruş over 104,000 centi-kg = 42.50 ₺/kg.
  EXPECT_EQ(to_figure(average_per(4420000, 104000).value()), 4250);
  // 100 kuruş over 300 centi-kg = 0.3333.. → 0.33
  EXPECT_EQ(to_figure(average_per(100, 300).value()), 33);
  // With nothing to average over there is no value at all, which callers can tell apart from an
  // average of 0.
  EXPECT_FALSE(average_per(100, 0).has_value());
}

}  // namespace
}  // namespace ledgora::api
