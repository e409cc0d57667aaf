#include "db/sqlite_error.h"

#include <string>

namespace ledgora::db {

Error sqlite_error(int code, sqlite3* db, std::string_view context) {
  std::string message(context);
  message += ": ";
  // sqlite3_errmsg describes the most recent failure on this handle, which is
  // the one we are translating; without a handle fall back to the code's text.
  if (db != nullptr && sqlite3_extended_errcode(db) == code) {
    message += sqlite3_errmsg(db);
  } else {
    message += sqlite3_errstr(code);
  }
  return make_error(std::move(message), code);
}

bool is_unique_violation(const Error& error) {
  return error.code == SQLITE_CONSTRAINT_UNIQUE || error.code == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool is_constraint_violation(const Error& error) {
  return (error.code & 0xff) == SQLITE_CONSTRAINT;
}

bool is_busy(const Error& error) {
  return (error.code & 0xff) == SQLITE_BUSY || (error.code & 0xff) == SQLITE_LOCKED;
}

}  // namespace ledgora::db
