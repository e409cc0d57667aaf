/*
 * Checks the writer's text in two ways: by parsing it back, which covers commas, escapes and
 * nulls, and by comparing it literally where a parser would round.
 */
#include "api/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace ledgora::api {
namespace {

TEST(JsonWriter, WritesWhatAJsonParserReadsBack) {
  JsonWriter w;
  w.begin_array();
  // Covers zero, a leading zero in the cents, a dropped trailing zero, negatives and a whole
  // number.
  for (int64_t h : {0, 5, 10, 12345, -150, -1, 100}) w.decimal(h);
  w.begin_object()
      .key("text")
      .string("a\"b\\c\nd\x01 ç")
      .key("none")
      .string(std::optional<std::string>())
      .key("id")
      .id(42)
      .key("list")
      .begin_array()
      .end_array()
      .key("n")
      .integer(-7)
      .end_object();
  w.end_array();
  const std::string text = w.take();
  auto parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed[0], 0);
  EXPECT_EQ(parsed[1], 0.05);
  EXPECT_EQ(parsed[2], 0.1);
  EXPECT_EQ(parsed[3], 123.45);
  EXPECT_EQ(parsed[4], -1.5);
  EXPECT_EQ(parsed[5], -0.01);
  EXPECT_EQ(parsed[6], 1);
  EXPECT_EQ(parsed[7]["text"], "a\"b\\c\nd\x01 ç");
  EXPECT_TRUE(parsed[7]["none"].is_null());
  EXPECT_EQ(parsed[7]["id"], "42");
  EXPECT_EQ(parsed[7]["list"], nlohmann::json::array());
  EXPECT_EQ(parsed[7]["n"], -7);
}

TEST(JsonWriter, DecimalsPast64BitsKeepEveryDigit) {
  JsonWriter w;
  w.begin_array();
  // Both numbers exceed 64 bits in hundredths; the second is 2 to the 70th, negated.
  w.decimal(Wide{kMaxFigure} * 10000 + 5).decimal(-(Wide{1} << 70)).decimal(std::optional<Wide>());
  w.end_array();
  // Compared as text because a double cannot hold this many digits.
  EXPECT_EQ(w.take(), "[900719925474099200.05,-11805916207174113034.24,null]");
}

}  // namespace
}  // namespace ledgora::api
