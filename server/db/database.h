// Database: one owned SQLite connection.
//
// Opened in WAL mode with foreign keys on, synchronous=FULL (a committed
// transaction survives a killed process and a power cut) and a busy timeout,
// so concurrent writers on other connections wait instead of failing at once.
// Every connection has the aggregate wide_sum() (db/wide_sum.h).
//
// Thread-safety: a Database is used by one thread at a time. Give each thread
// its own connection (see ConnectionPool); several connections to one file are
// safe, WAL lets readers run beside one writer.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/statement.h"
#include "ledgora/result.h"

namespace ledgora::db {

struct OpenOptions {
  std::chrono::milliseconds busy_timeout{5000};
  bool read_only = false;
};

class Database {
 public:
  // Opens (creating if needed, unless read_only) the file at `path`.
  // Fails with the SQLite error when the file cannot be opened or configured.
  static Result<Database> open(const std::string& path, const OpenOptions& options = {});

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  ~Database();

  // Runs one or more statements without parameters (schema, pragmas).
  // Never use it with text that came from outside: use prepare() and bind.
  Status exec(std::string_view sql);

  // Compiles one statement. The Statement must not outlive this Database.
  Result<Statement> prepare(std::string_view sql);

  int64_t last_insert_rowid() const;
  // Rows changed by the most recent INSERT, UPDATE or DELETE.
  int changes() const;
  bool in_transaction() const;

  // Borrowed handle for code that needs a raw call; stays owned by this object.
  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace ledgora::db
