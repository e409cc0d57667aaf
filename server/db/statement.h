// Statement: one owned prepared statement (sqlite3_stmt).
//
// Values are only ever bound, never spliced into SQL text. bind() calls chain;
// a failed bind (unknown name, index out of range) is remembered and reported
// by the next step(), so a call site checks one result.
//
// Column getters read the current row; call them only after step() returned
// true. Text views stay valid until the next step(), reset() or destruction.
//
// Thread-safety: same as the Database it came from (one thread at a time);
// a Statement must not outlive its Database.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace ledgora::db {

// Bytes bound as a BLOB: stored as given and compared with memcmp(), never as
// text (e.g. collation keys, which are not UTF-8).
struct Blob {
  std::string_view bytes;
};

class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  // Indexes count from 1, as in SQLite. Names include their prefix (":name").
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, Blob value);
  Statement& bind(int index, std::nullptr_t);
  Statement& bind(int index, bool value) { return bind(index, static_cast<int64_t>(value)); }
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  template <class T>
  Statement& bind(std::string_view name, const T& value) {
    return bind(index_of(name), value);
  }

  // Advances: true when a row is available, false when done.
  Result<bool> step();
  // Steps to completion, for statements that return no rows.
  Status run();
  // Rewinds to run again; bound values are kept unless clear_bindings().
  void reset();
  void clear_bindings();

  int column_count() const;
  std::string_view column_name(int column) const;
  bool is_null(int column) const;
  // True when the value is stored as an INTEGER (not REAL, TEXT, BLOB or NULL).
  bool is_integer(int column) const;
  int64_t get_int64(int column) const;
  double get_double(int column) const;
  std::string_view get_text(int column) const;
  std::string get_string(int column) const { return std::string(get_text(column)); }
  std::optional<int64_t> get_optional_int64(int column) const;
  std::optional<std::string> get_optional_string(int column) const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  friend class Database;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  int index_of(std::string_view name);
  void check_bind(int rc, int index);

  sqlite3_stmt* stmt_ = nullptr;
  std::optional<Error> bind_error_;
};

}  // namespace ledgora::db
