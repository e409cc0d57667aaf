#include "db/wide_sum.h"

#include <gtest/gtest.h>

#include <optional>

#include "db/database.h"
#include "db/test_support.h"

namespace ledgora::db {
namespace {

class WideSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.file("w.db"));
    ASSERT_TRUE(opened.ok());
    db_.emplace(std::move(*opened));
    // 2^62 three times in group a (past 2^63 on the way, back to 2^62 in the
    // end); past 2^63 for good in group b; NULLs in group c.
    ASSERT_TRUE(db_->exec("CREATE TABLE t(g TEXT, x INTEGER);"
                          "INSERT INTO t VALUES ('a', 4611686018427387904), "
                          "('a', 4611686018427387904), ('a', -4611686018427387904), "
                          "('b', 9223372036854775807), ('b', 9223372036854775807), "
                          "('c', NULL), ('d', 5), ('d', -7)")
                    .ok());
  }
  testing::TempDir dir_;
  std::optional<Database> db_;
};

TEST_F(WideSumTest, AddsPast64BitsWithoutFailing) {
  // SQLite's own SUM() gives up on these.
  EXPECT_FALSE(db_->prepare("SELECT SUM(x) FROM t WHERE g = 'a'")->step().ok());

  auto sums = db_->prepare("SELECT g, wide_sum(x) FROM t GROUP BY g ORDER BY g");
  ASSERT_TRUE(sums.ok());
  ASSERT_TRUE(sums->step().value());
  EXPECT_TRUE(sums->is_integer(1));
  EXPECT_EQ(sums->get_int64(1), int64_t{1} << 62);
  ASSERT_TRUE(sums->step().value());
  EXPECT_FALSE(sums->is_integer(1));  // 2^64 − 2 does not fit: the nearest REAL
  EXPECT_DOUBLE_EQ(sums->get_double(1), 18446744073709551614.0);
  ASSERT_TRUE(sums->step().value());
  EXPECT_TRUE(sums->is_integer(1));  // only NULLs: 0
  EXPECT_EQ(sums->get_int64(1), 0);
  ASSERT_TRUE(sums->step().value());
  EXPECT_EQ(sums->get_int64(1), -2);
  EXPECT_FALSE(sums->step().value());

  auto none = db_->prepare("SELECT wide_sum(x) FROM t WHERE g = 'none'");
  ASSERT_TRUE(none->step().value());
  EXPECT_TRUE(none->is_integer(0));
  EXPECT_EQ(none->get_int64(0), 0);
}

TEST_F(WideSumTest, TotalsOrderByTheirValue) {
  auto order =
      db_->prepare("SELECT g FROM t GROUP BY g HAVING wide_sum(x) > 0 ORDER BY wide_sum(x) DESC");
  std::vector<std::string> groups;
  while (order->step().value()) groups.push_back(order->get_string(0));
  EXPECT_EQ(groups, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace ledgora::db
