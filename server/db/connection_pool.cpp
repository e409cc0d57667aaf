/*
 * Idle connections form a stack shared by the request threads under one mutex. A lease takes the
 * most recently returned one or a newly opened one, and its destructor hands it back.
 */
#include "db/connection_pool.h"

#include <utility>

namespace ledgora::db {

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), db_(std::move(other.db_)) {}

ConnectionPool::Lease::~Lease() {
  // A moved-from lease has a null pool_, so a connection is given back once.
  if (pool_ != nullptr && db_) pool_->give_back(std::move(db_));
}

ConnectionPool::ConnectionPool(std::string path, OpenOptions options, size_t max_idle)
    : path_(std::move(path)), options_(options), max_idle_(max_idle) {}

Result<ConnectionPool::Lease> ConnectionPool::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(this, std::move(db));
    }
  }
  // The lock is already released, so a slow open does not hold up other threads.
  auto db = Database::open(path_, options_);
  if (!db) return db.error();
  return Lease(this, std::make_unique<Database>(std::move(*db)));
}

void ConnectionPool::give_back(std::unique_ptr<Database> db) {
  if (db->in_transaction()) (void)db->exec("ROLLBACK");
  std::lock_guard lock(mutex_);
  // Past max_idle_ the connection is not stored and closes when db is destroyed.
  if (idle_.size() < max_idle_) idle_.push_back(std::move(db));
}

}  // namespace ledgora::db
