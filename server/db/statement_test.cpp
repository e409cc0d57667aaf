/*
 * Runs Statement against a real SQLite file to pin down what callers rely on: values come back
 * unchanged, bind mistakes surface at the next step, and a statement can be rewound and run again
 * after success or failure. Each test starts from its own directory and table t, prepares through
 * Database, binds, steps and then reads the current row. Anything read as text must be compared or
 * copied before the next step, since the getters return views into the row.
 */
#include "db/statement.h"

#include <gtest/gtest.h>

#include "db/database.h"
#include "db/sqlite_error.h"
#include "db/test_support.h"

namespace ledgora::db {
namespace {

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.file("s.db"));
    ASSERT_TRUE(opened.ok());
    db_.emplace(std::move(*opened));
    // UNIQUE on name is what the constraint test trips over. id is never supplied, so SQLite
    // numbers the rows itself and ORDER BY id returns them in insertion order.
    ASSERT_TRUE(db_->exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE, "
                          "amount INTEGER, ratio REAL)")
                    .ok());
  }
  // Declared before db_, so the database is closed before its directory is removed.
  testing::TempDir dir_;
  std::optional<Database> db_;
};

TEST_F(StatementTest, RoundTripsEveryTypeByIndexAndName) {
  // :name is the first parameter and therefore has index 1; ?2 and ?3 follow it, which lets one
  // chain mix names and indexes.
  auto insert = db_->prepare("INSERT INTO t(name, amount, ratio) VALUES(:name, ?2, ?3)");
  ASSERT_TRUE(insert.ok());
  // Text with an embedded quote and NUL-free UTF-8 must come back byte for byte.
  insert->bind(":name", std::string("Fındık 'A'"))
      .bind(2, int64_t{9'007'199'254'740'993})
      .bind(3, 0.5);
  ASSERT_TRUE(insert->run().ok());
  // A finished statement has to be rewound before it takes new values. All three parameters are
  // bound again, so nothing of the first row carries over.
  insert->reset();
  // nullptr and an empty optional take different overloads but both store NULL.
  insert->bind(":name", "second").bind(2, nullptr).bind(3, std::optional<double>());
  ASSERT_TRUE(insert->run().ok());

  auto select = db_->prepare("SELECT name, amount, ratio FROM t ORDER BY id");
  ASSERT_TRUE(select.ok());
  ASSERT_TRUE(select->step().value());
  EXPECT_EQ(select->get_text(0), "Fındık 'A'");
  // 2^53 + 1 has no exact double, so a detour through REAL would return 9007199254740992 and fail
  // here.
  EXPECT_EQ(select->get_int64(1), 9'007'199'254'740'993);
  EXPECT_DOUBLE_EQ(select->get_double(2), 0.5);
  EXPECT_EQ(select->column_name(1), "amount");
  ASSERT_TRUE(select->step().value());
  EXPECT_EQ(select->get_optional_int64(1), std::nullopt);
  EXPECT_TRUE(select->is_null(2));
  EXPECT_EQ(select->get_optional_string(0), "second");
  EXPECT_FALSE(select->step().value());
}

TEST_F(StatementTest, BlobsKeepEveryByteAndCompareAsBytes) {
  ASSERT_TRUE(db_->exec("CREATE TABLE k(key BLOB)").ok());
  auto insert = db_->prepare("INSERT INTO k(key) VALUES(?1)");
  using namespace std::string_view_literals;
  // Not UTF-8, with a NUL inside: text handling would mangle or cut these.
  for (auto bytes : {"\xFF\x01"sv, "\x7F\x00\x02"sv, "\x7F"sv}) {
    // Has no row to rewind on the first pass; on later ones it makes the statement bindable again.
    insert->reset();
    insert->bind(1, Blob{bytes});
    ASSERT_TRUE(insert->run().ok());
  }
  // The keys go in as FF 01, 7F 00 02, 7F, so the expected order can only come from sorting. 7F
  // sorts before 7F 00 02 because it is a prefix of it, and FF is the highest first byte.
  auto select = db_->prepare("SELECT typeof(key), key FROM k ORDER BY key");
  std::vector<std::string> keys;
  while (select->step().value()) {
    EXPECT_EQ(select->get_text(0), "blob");
    // Copies the bytes with their length: the view ends at the next step, and a C string would
    // stop at the NUL.
    keys.push_back(select->get_string(1));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"\x7F", std::string("\x7F\x00\x02", 3), "\xFF\x01"}));
}

TEST_F(StatementTest, BoundTextIsNeverSql) {
  auto insert = db_->prepare("INSERT INTO t(name) VALUES(?1)");
  ASSERT_TRUE(insert.ok());
  insert->bind(1, "x'); DROP TABLE t; --");
  ASSERT_TRUE(insert->run().ok());
  // Finds the row only if the whole string, quote and semicolons included, was stored as a plain
  // value.
  auto count = db_->prepare("SELECT count(*) FROM t WHERE name = ?1");
  count->bind(1, "x'); DROP TABLE t; --");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->get_int64(0), 1);
}

TEST_F(StatementTest, UnknownParameterNameFailsAtStep) {
  auto insert = db_->prepare("INSERT INTO t(name) VALUES(:name)");
  ASSERT_TRUE(insert.ok());
  insert->bind(":nmae", "typo");
  // bind() returned normally; the misspelt name is reported only here, and the message must quote
  // it so the call site can be found.
  auto row = insert->step();
  ASSERT_FALSE(row.ok());
  EXPECT_NE(row.error().message.find(":nmae"), std::string::npos);
  // Nothing was written.
  auto count = db_->prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->get_int64(0), 0);
}

TEST_F(StatementTest, IndexOutOfRangeFailsAtStep) {
  auto insert = db_->prepare("INSERT INTO t(name) VALUES(?1)");
  // The statement has one parameter, so index 1 binds and index 2 is out of range. The good bind
  // before it does not hide the error.
  insert->bind(1, "a").bind(2, int64_t{1});
  auto row = insert->step();
  ASSERT_FALSE(row.ok());
  EXPECT_EQ(row.error().code, SQLITE_RANGE);
}

TEST_F(StatementTest, ConstraintFailureIsReportedAndStatementStaysUsable) {
  auto insert = db_->prepare("INSERT INTO t(name) VALUES(?1)");
  insert->bind(1, "dup");
  ASSERT_TRUE(insert->run().ok());
  // Keeps "dup" bound, so the next run inserts the same name and breaks the UNIQUE rule.
  insert->reset();
  auto again = insert->run();
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(is_unique_violation(again.error()));
  // SQLite refuses to bind to a statement that was stepped and not reset, so the rewind must come
  // before the new value, after a failure too.
  insert->reset();
  insert->bind(1, "other");
  EXPECT_TRUE(insert->run().ok());
}

}  // namespace
}  // namespace ledgora::db
