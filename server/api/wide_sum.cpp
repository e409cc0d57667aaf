/*
 * Reads one total from a result row, choosing the integer or floating-point getter by the column's
 * type.
 */
#include "api/wide_sum.h"

namespace ledgora::api {

Wide get_wide_sum(const db::Statement& s, int column) {
  if (s.is_null(column)) return 0;
  if (s.is_integer(column)) return s.get_int64(column);
  return static_cast<Wide>(s.get_double(column));
}

}  // namespace ledgora::api
