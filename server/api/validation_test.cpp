/*
 * Checks the number conversion, the id parser and BodyReader on small JSON bodies. The reader
 * tests make several calls on one reader and then inspect finish(), since refusals build up there
 * rather than stopping the first call.
 */
#include "api/validation.h"

#include <gtest/gtest.h>

namespace ledgora::api {
namespace {

// The pair 999999999999.99 and 1e12 marks both sides of the magnitude limit, which is itself
// excluded.
TEST(Validation, JsonNumbersBecomeExactHundredths) {
  struct Case {
    double in;
    std::optional<int64_t> out;
  } cases[] = {
      {1234.55, 123455},
      {0.29, 29},
      {0.1, 10},
      {100, 10000},
      {1.005, std::nullopt},  // three decimals
      {0.333, std::nullopt},
      {1e12, std::nullopt},  // 13 integer digits
      {999999999999.99, 99999999999999},
      {-2.5, -250},
  };
  for (const auto& c : cases) EXPECT_EQ(to_hundredths(c.in), c.out) << c.in;
}

// Details come out in the order of the reader calls, not of the JSON keys, so the expected list
// follows the calls. "amount" is left out of the body to trigger the null text, and "notes" is
// optional, so its blank value adds nothing.
TEST(Validation, CollectsEveryFieldDetailWithTheClientTexts) {
  auto body = nlohmann::json::parse(R"({"grossWeightKg": 0, "yieldRate": 100.5,
      "unitPrice": 1.234, "notes": "   ", "entryDate": "2024-02-30", "voucherNo": 7})");
  BodyReader r(body);
  r.hundredths("grossWeightKg", {.required = true, .positive = true});
  r.hundredths("yieldRate", {.positive = true, .max_hundredths = 10000});
  r.hundredths("unitPrice", {.positive = true});
  r.hundredths("amount", {.required = true, .positive = true});
  EXPECT_EQ(r.text("notes", 10), std::nullopt);  // blank counts as absent
  r.day("entryDate", true);
  r.text("voucherNo", 10);
  auto result = r.finish();
  ASSERT_FALSE(result.ok());
  const auto& e = result.error();
  EXPECT_EQ(e.key, "VALIDATION_FAILED");
  EXPECT_EQ(e.status, 400);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& d : e.details) got.emplace_back(d.field, d.message);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"grossWeightKg", "must be greater than 0"},
      {"yieldRate", "must be less than or equal to 100"},
      {"unitPrice", "numeric value out of bounds (<12 digits>.<2 digits> expected)"},
      {"amount", "must not be null"},
      {"entryDate", "must be a date (YYYY-MM-DD)"},
      {"voucherNo", "must be a string"},
  };
  EXPECT_EQ(got, expected);
}

// Five Ğ take ten bytes but fit a limit of 5 once the three blanks are trimmed; six do not.
TEST(Validation, TextLengthCountsCharactersNotBytes) {
  auto body = nlohmann::json::parse(R"({"a": "  ĞĞĞĞĞ ", "b": "ĞĞĞĞĞĞ"})");
  BodyReader r(body);
  EXPECT_EQ(r.text("a", 5), "ĞĞĞĞĞ");
  EXPECT_EQ(r.text("b", 5), std::nullopt);
  ASSERT_FALSE(r.finish().ok());
  EXPECT_EQ(r.finish().error().details.at(0).message, "size must be between 0 and 5");
}

TEST(Validation, Ids) {
  EXPECT_EQ(parse_id("42"), 42);
  // The 19-digit number would still fit in int64_t but is refused by length. The last case shows
  // that blanks are not trimmed here.
  for (const char* bad : {"0", "-1", "4x", "", "1234567890123456789", " 1"}) {
    EXPECT_EQ(parse_id(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace ledgora::api
