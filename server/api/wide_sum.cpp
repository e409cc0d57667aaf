#include "api/wide_sum.h"

namespace ledgora::api {

std::string wide_sum(std::string_view expr) {
  const std::string e(expr);
  return "COALESCE(SUM((" + e + ") >> 32), 0), COALESCE(SUM((" + e + ") & 4294967295), 0)";
}

Wide get_wide_sum(const db::Statement& s, int column) {
  return Wide{s.get_int64(column)} * (Wide{1} << 32) + s.get_int64(column + 1);
}

}  // namespace ledgora::api
