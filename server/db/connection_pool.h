// ConnectionPool: hands each request thread its own Database on one file.
//
// acquire() returns a Lease that gives the connection back when destroyed.
// Connections are opened on demand and at most `max_idle` are kept. A
// connection that is still inside a transaction when returned is rolled back
// before reuse, so one failed request cannot leak its writes into another.
//
// Thread-safety: acquire() and Lease destruction may be called from any
// thread; a leased Database belongs to the leasing thread until returned.
// The pool must outlive every Lease.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::db {

class ConnectionPool {
 public:
  class Lease {
   public:
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    ~Lease();

    Database& operator*() { return *db_; }
    Database* operator->() { return db_.get(); }

   private:
    friend class ConnectionPool;
    Lease(ConnectionPool* pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
    ConnectionPool* pool_ = nullptr;
    std::unique_ptr<Database> db_;
  };

  explicit ConnectionPool(std::string path, OpenOptions options = {}, size_t max_idle = 8);
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Fails only when a new connection cannot be opened.
  Result<Lease> acquire();

  const std::string& path() const { return path_; }

 private:
  void give_back(std::unique_ptr<Database> db);

  std::string path_;
  OpenOptions options_;
  size_t max_idle_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Database>> idle_;  // guarded by mutex_
};

}  // namespace ledgora::db
