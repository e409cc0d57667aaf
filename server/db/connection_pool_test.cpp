/*
 * Runs the pool against database files in a temporary directory, checking reuse, rollback on
 * return and concurrent writers. Inner scopes end a lease so that its destructor returns the
 * connection before the next acquire. In `**lease` the first star unwraps the Result and the
 * second the Lease, giving the Database.
 */
#include "db/connection_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "db/test_support.h"
#include "db/transaction.h"

namespace ledgora::db {
namespace {

TEST(ConnectionPool, ReusesReturnedConnections) {
  testing::TempDir dir;
  ConnectionPool pool(dir.file("p.db"));
  sqlite3* first = nullptr;
  {
    auto lease = pool.acquire();
    ASSERT_TRUE(lease.ok());
    first = (**lease).handle();
  }
  auto again = pool.acquire();
  ASSERT_TRUE(again.ok());
  // The first connection stays open while idle, so an equal pointer means reuse, not a new handle
  // at a recycled address.
  EXPECT_EQ((**again).handle(), first);
}

TEST(ConnectionPool, ConnectionReturnedMidTransactionIsRolledBack) {
  testing::TempDir dir;
  ConnectionPool pool(dir.file("p.db"));
  {
    auto lease = pool.acquire();
    ASSERT_TRUE((**lease).exec("CREATE TABLE t(x)").ok());
    // The transaction is left open on purpose: the scope end makes give_back() roll it back. The
    // table was committed earlier and survives.
    ASSERT_TRUE((**lease).exec("BEGIN IMMEDIATE; INSERT INTO t VALUES(1)").ok());
  }
  auto lease = pool.acquire();
  EXPECT_FALSE((**lease).in_transaction());
  auto count = (**lease).prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->get_int64(0), 0);
}

TEST(ConnectionPool, ConcurrentWritersAllLand) {
  testing::TempDir dir;
  ConnectionPool pool(dir.file("p.db"));
  {
    auto lease = pool.acquire();
    ASSERT_TRUE((**lease).exec("CREATE TABLE t(x)").ok());
  }
  constexpr int kThreads = 4, kWrites = 50;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kWrites; ++i) {
        auto lease = pool.acquire();
        if (!lease) {
          ++failures;
          continue;
        }
        auto tx = Transaction::begin(**lease);
        if (!tx || !(**lease).exec("INSERT INTO t VALUES(1)") || !tx->commit()) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  // With no failures, 4 threads times 50 commits must leave 200 rows.
  EXPECT_EQ(failures.load(), 0);
  auto lease = pool.acquire();
  auto count = (**lease).prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->get_int64(0), kThreads * kWrites);
}

}  // namespace
}  // namespace ledgora::db
