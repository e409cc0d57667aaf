// Transaction: a scope that either commits explicitly or rolls back.
//
// Writes begin IMMEDIATE so the write lock is taken up front: two writers
// queue on the busy timeout instead of one failing when it upgrades a read.
// Reads that need one consistent snapshot use Mode::kDeferred.
//
// The destructor rolls back anything not committed, so an early return or a
// failed step never leaves half a write. Not nestable; one per Database.
#pragma once

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::db {

class Transaction {
 public:
  enum class Mode { kDeferred, kImmediate };

  // Fails when BEGIN fails (busy past the timeout, already in a transaction).
  static Result<Transaction> begin(Database& db, Mode mode = Mode::kImmediate);

  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Makes the writes durable. On failure the transaction is rolled back.
  Status commit();
  // Abandons the writes now instead of at scope end.
  void rollback();

 private:
  explicit Transaction(Database* db) : db_(db) {}
  Database* db_ = nullptr;  // borrowed; null once finished or moved from
};

}  // namespace ledgora::db
