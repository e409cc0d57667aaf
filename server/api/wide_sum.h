// Totals of the SQL aggregate wide_sum() (db/wide_sum.h), which every query
// adding figures up uses instead of SUM(): SUM() fails once a total passes
// 2^63, which a few of the largest figures reach, and a read must not fail.
#pragma once

#include "api/ledger_math.h"
#include "db/statement.h"

namespace ledgora::api {

// The total in `column`: exact up to 2^63, the nearest value beyond (where no
// JSON reader keeps every digit anyway); 0 for NULL.
Wide get_wide_sum(const db::Statement& s, int column);

}  // namespace ledgora::api
