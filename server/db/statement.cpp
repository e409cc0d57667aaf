/*
 * Wraps a compiled SQLite statement from binding through stepping to reading columns. Bind calls
 * can be chained because they return the statement and save the first failure instead of reporting
 * it. The next step() returns that failure without running the SQL, so one check covers the whole
 * chain. Column getters read the current row, so they belong after a step() that returned true.
 */
#include "db/statement.h"

#include <string>
#include <utility>

#include "db/sqlite_error.h"

namespace ledgora::db {

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), bind_error_(std::move(other.bind_error_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    bind_error_ = std::move(other.bind_error_);
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

void Statement::check_bind(int rc, int index) {
  // Later failures are ignored, so the message points at the parameter that went wrong first.
  if (rc != SQLITE_OK && !bind_error_) {
    bind_error_ = sqlite_error(rc, sqlite3_db_handle(stmt_), "bind #" + std::to_string(index));
  }
}

int Statement::index_of(std::string_view name) {
  std::string key(name);
  int index = sqlite3_bind_parameter_index(stmt_, key.c_str());
  // SQLite numbers parameters from 1 and returns 0 for an unknown name. The name must include its
  // prefix, such as ":id".
  if (index == 0 && !bind_error_) {
    bind_error_ = make_error("bind: no parameter named " + key, SQLITE_RANGE);
  }
  return index;
}

Statement& Statement::bind(int index, int64_t value) {
  // Index 0 comes from a failed name lookup, whose error is already saved, so there is nothing to
  // bind.
  if (index > 0) check_bind(sqlite3_bind_int64(stmt_, index, value), index);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (index > 0) check_bind(sqlite3_bind_double(stmt_, index, value), index);
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  if (index > 0) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // away before step().
    check_bind(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8),
               index);
  }
  return *this;
}

Statement& Statement::bind(int index, Blob value) {
  if (index > 0) {
    check_bind(
        sqlite3_bind_blob64(stmt_, index, value.bytes.data(), value.bytes.size(), SQLITE_TRANSIENT),
        index);
  }
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  if (index > 0) check_bind(sqlite3_bind_null(stmt_, index), index);
  return *this;
}

Result<bool> Statement::step() {
  // The saved error stays until clear_bindings(), so repeated calls keep failing without touching
  // the database.
  if (bind_error_) return *bind_error_;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error is sticky on the statement until reset; reset now so the
  // statement can be reused after the caller handled the failure.
  Error error = sqlite_error(rc, sqlite3_db_handle(stmt_), "step");
  sqlite3_reset(stmt_);
  return error;
}

// Steps to the end and discards rows, so statements that return rows also run to completion.
Status Statement::run() {
  while (true) {
    auto row = step();
    if (!row) return row.error();
    if (!*row) return {};
  }
}

// Rewinds for another run and keeps the bound values. The return code is ignored because it
// repeats the failure of the last step.
void Statement::reset() { sqlite3_reset(stmt_); }

void Statement::clear_bindings() {
  sqlite3_clear_bindings(stmt_);
  // Forgetting the saved bind error is what makes the statement usable again after a bad bind.
  bind_error_.reset();
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string_view Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name != nullptr ? std::string_view(name) : std::string_view();
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool Statement::is_integer(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
}

int64_t Statement::get_int64(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::get_double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string_view Statement::get_text(int column) const {
  // The text must be fetched before its length: fetching may convert the value to UTF-8, and the
  // byte count then matches. The view becomes invalid at the next step, reset or finalize.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(text),
                          static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<int64_t> Statement::get_optional_int64(int column) const {
  // SQLite reads NULL as integer 0, so the type is tested first to keep the two apart.
  if (is_null(column)) return std::nullopt;
  return get_int64(column);
}

std::optional<std::string> Statement::get_optional_string(int column) const {
  // Without this test NULL and an empty string would look the same, as get_text() returns an empty
  // view for both.
  if (is_null(column)) return std::nullopt;
  return get_string(column);
}

}  // namespace ledgora::db
