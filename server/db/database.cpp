/*
 * Opens and configures an SQLite connection, runs SQL on it and closes it together with its owner.
 * Opening wraps the raw handle first and then applies the settings through exec(), so an early
 * error return also closes the handle. Moves leave null behind, which keeps a handle from being
 * closed twice.
 */
#include "db/database.h"

#include <string>
#include <utility>

#include "db/sqlite_error.h"
#include "db/wide_sum.h"

namespace ledgora::db {

Result<Database> Database::open(const std::string& path, const OpenOptions& options) {
  sqlite3* raw = nullptr;
  // NOMUTEX turns off SQLite's per-connection locking, hence the rule of one thread at a time. URI
  // lets a path beginning with "file:" be read as a URI.
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  flags |= options.read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // sqlite3_open_v2 hands out a handle even on failure; the wrapper owns it
  // from here on so it is closed on every path.
  Database db(raw);
  // The error is built before db's destructor closes raw, so the message can still be read from
  // the handle.
  if (rc != SQLITE_OK) return sqlite_error(rc, raw, "open " + path);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(options.busy_timeout.count()));
  if (!options.read_only) {
    // Switching the journal mode writes to the file, so a read-only connection skips it.
    if (auto s = db.exec("PRAGMA journal_mode=WAL"); !s) return s.error();
  }
  if (auto s = db.exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL"); !s) return s.error();
  if (auto s = register_wide_sum(raw); !s) return s.error();
  return db;
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Database::~Database() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Status Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
  std::string text(sql);
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlite_error(rc, db_, "exec");
  return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqlite_error(rc, db_, "prepare");
  }
  // Blank or comment-only SQL compiles with SQLITE_OK but yields no statement.
  if (stmt == nullptr) return make_error("prepare: empty statement");
  return Statement(stmt);
}

int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK.
bool Database::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace ledgora::db
