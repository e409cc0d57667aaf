/*
 * Checks that a Transaction's writes are kept only by an explicit commit, and that it holds the
 * write lock while it lives. The tests write through the Database and not through the Transaction,
 * which only marks where the scope begins and ends. A second connection to the same file shows
 * what other users of the database see.
 */
#include "db/transaction.h"

#include <gtest/gtest.h>

#include <chrono>

#include "db/sqlite_error.h"
#include "db/test_support.h"

namespace ledgora::db {
namespace {

int64_t count_rows(Database& db) {
  auto stmt = db.prepare("SELECT count(*) FROM t");
  EXPECT_TRUE(stmt.ok());
  EXPECT_TRUE(stmt->step().value());
  return stmt->get_int64(0);
}

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.file("t.db"));
    ASSERT_TRUE(opened.ok());
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(db_->exec("CREATE TABLE t(x INTEGER NOT NULL)").ok());
  }
  testing::TempDir dir_;
  std::optional<Database> db_;
};

TEST_F(TransactionTest, CommitKeepsWritesVisibleToOtherConnections) {
  {
    auto tx = Transaction::begin(*db_);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db_->exec("INSERT INTO t VALUES(1); INSERT INTO t VALUES(2)").ok());
    ASSERT_TRUE(tx->commit().ok());
  }
  // A separate connection sees only committed data, so this proves more than counting on db_
  // would.
  auto other = Database::open(dir_.file("t.db"));
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(count_rows(*other), 2);
  EXPECT_FALSE(db_->in_transaction());
}

TEST_F(TransactionTest, ScopeExitWithoutCommitRollsBackEveryWrite) {
  {
    auto tx = Transaction::begin(*db_);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db_->exec("INSERT INTO t VALUES(1)").ok());
    // The second write fails, the caller returns early: the first must go too.
    ASSERT_FALSE(db_->exec("INSERT INTO t VALUES(NULL)").ok());
  }
  EXPECT_FALSE(db_->in_transaction());
  EXPECT_EQ(count_rows(*db_), 0);
}

TEST_F(TransactionTest, SecondWriterWaitsOutTheBusyTimeoutThenFails) {
  // The short timeout keeps the test quick: the second BEGIN waits about 50 ms and then reports
  // busy.
  auto other = Database::open(dir_.file("t.db"), {.busy_timeout = std::chrono::milliseconds(50)});
  ASSERT_TRUE(other.ok());
  auto tx = Transaction::begin(*db_);
  ASSERT_TRUE(tx.ok());
  // Fails at begin() and not at a first write, because the default mode asks for the write lock at
  // once.
  auto blocked = Transaction::begin(*other);
  ASSERT_FALSE(blocked.ok());
  EXPECT_TRUE(is_busy(blocked.error()));
  // Readers are not blocked by the writer under WAL.
  EXPECT_EQ(count_rows(*other), 0);
  ASSERT_TRUE(tx->commit().ok());
  // The temporary Transaction ends with this statement and rolls back, leaving the lock free.
  EXPECT_TRUE(Transaction::begin(*other).ok());
}

TEST_F(TransactionTest, NestedBeginFailsAndCommitTwiceFails) {
  auto tx = Transaction::begin(*db_);
  ASSERT_TRUE(tx.ok());
  // The failed begin() yields no Transaction, so nothing rolls back the outer one and it can still
  // commit.
  EXPECT_FALSE(Transaction::begin(*db_).ok());
  ASSERT_TRUE(tx->commit().ok());
  // The first commit cleared the pointer to the database, so this one returns an error without
  // running any SQL.
  EXPECT_FALSE(tx->commit().ok());
}

TEST_F(TransactionTest, MovedFromTransactionDoesNotRollBackTheNewOwner) {
  auto tx = Transaction::begin(*db_);
  ASSERT_TRUE(tx.ok());
  ASSERT_TRUE(db_->exec("INSERT INTO t VALUES(7)").ok());
  {
    // The move takes the database pointer and leaves null in tx, so only owner can end the
    // transaction.
    Transaction owner = std::move(*tx);
    // `tx` now holds nothing; destroying or rolling it back must be a no-op.
    tx->rollback();
    EXPECT_TRUE(db_->in_transaction());
    ASSERT_TRUE(owner.commit().ok());
  }
  EXPECT_EQ(count_rows(*db_), 1);
}

}  // namespace
}  // namespace ledgora::db
