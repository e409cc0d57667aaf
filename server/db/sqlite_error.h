// The one place where SQLite result codes become ledgora::Error values.
// Error::code carries SQLite's extended result code so callers can tell a
// constraint violation from an I/O failure without parsing messages.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "ledgora/result.h"

namespace ledgora::db {

// Builds an Error from a result code; `db` (may be null) supplies the detailed
// message when it has one; `context` names the failed operation.
Error sqlite_error(int code, sqlite3* db, std::string_view context);

// True when the error is a UNIQUE or PRIMARY KEY constraint violation.
bool is_unique_violation(const Error& error);
// True for any constraint violation (UNIQUE, CHECK, FOREIGN KEY, NOT NULL...).
bool is_constraint_violation(const Error& error);
// True when the database stayed locked past the busy timeout.
bool is_busy(const Error& error);

}  // namespace ledgora::db
