/*
 * Implements the wide_sum() SQL aggregate: SQLite calls step for each row and finish once per
 * group, and the two share a 128-bit total kept in SQLite's aggregate context.
 */
#include "db/wide_sum.h"

#include <cstdint>

#include "db/sqlite_error.h"

namespace ledgora::db {

namespace {

__extension__ typedef __int128 Total;

void step(sqlite3_context* context, int, sqlite3_value** args) {
  const int type = sqlite3_value_numeric_type(args[0]);
  // Returns before a total is allocated, so a group of NULLs reaches finish with none and gives 0.
  if (type == SQLITE_NULL) return;
  // Zeroed by SQLite on the first call of each group.
  auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, sizeof(Total)));
  if (total == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  if (type == SQLITE_INTEGER) {
    *total += sqlite3_value_int64(args[0]);
  } else {
    *total += static_cast<Total>(sqlite3_value_double(args[0]));
  }
}

void finish(sqlite3_context* context) {
  // Size 0 asks for the existing total without allocating one; null means no row was added.
  auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, 0));
  const Total value = total == nullptr ? 0 : *total;
  // Only the final total is tested, so 2^62 + 2^62 - 2^62 still ends as an INTEGER.
  if (value >= INT64_MIN && value <= INT64_MAX) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, static_cast<double>(value));
  }
}

}  // namespace

Status register_wide_sum(sqlite3* db) {
  int rc = sqlite3_create_function_v2(db, "wide_sum", 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, nullptr, step, finish, nullptr);
  if (rc != SQLITE_OK) return sqlite_error(rc, db, "register wide_sum");
  return {};
}

}  // namespace ledgora::db
