/*
 * Checks that Result reports exactly the alternative it was built with, through a small digit
 * parser, that a move-only value can be taken out, and that a default Status means success.
 */
#include "ledgora/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace ledgora {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return make_error(std::string("not a digit: ") + c, 22);
  return c - '0';
}

TEST(Result, CarriesValueOrError) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);

  auto bad = parse_digit('x');
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "not a digit: x");
  EXPECT_EQ(bad.error().code, 22);
}

TEST(Result, MovesOnlyValuesOut) {
  // unique_ptr cannot be copied, so this compiles only because value() on an rvalue hands out T&&.
  Result<std::unique_ptr<int>> r(std::make_unique<int>(5));
  std::unique_ptr<int> owned = std::move(r).value();
  EXPECT_EQ(*owned, 5);
}

TEST(Status, DefaultsToSuccess) {
  Status ok;
  EXPECT_TRUE(ok.ok());
  Status failed = make_error("boom");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "boom");
}

}  // namespace
}  // namespace ledgora
