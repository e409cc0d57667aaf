#include "db/transaction.h"

#include <utility>

namespace ledgora::db {

Result<Transaction> Transaction::begin(Database& db, Mode mode) {
  auto s = db.exec(mode == Mode::kImmediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  if (!s) return s.error();
  return Transaction(&db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction::~Transaction() { rollback(); }

Status Transaction::commit() {
  if (db_ == nullptr) return make_error("commit: transaction already finished");
  Database* db = std::exchange(db_, nullptr);
  auto s = db->exec("COMMIT");
  if (!s && db->in_transaction()) {
    // A failed COMMIT may leave the transaction open (e.g. SQLITE_BUSY);
    // end it so the connection is usable again.
    (void)db->exec("ROLLBACK");
  }
  return s;
}

void Transaction::rollback() {
  if (db_ == nullptr) return;
  Database* db = std::exchange(db_, nullptr);
  // SQLite may already have rolled back on its own after some errors.
  if (db->in_transaction()) (void)db->exec("ROLLBACK");
}

}  // namespace ledgora::db
