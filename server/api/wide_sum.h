// Sums that SQLite cannot overflow. Its SUM() of integers fails with "integer
// overflow" once the total passes 2^63, which a handful of very large entries
// reach; here each term is split into its high and low 32 bits, the two
// halves are summed apart (neither can overflow below 2^31 rows) and joined
// again in 128 bits. Thread-safety: as the Statement read.
#pragma once

#include <string>
#include <string_view>

#include "api/ledger_math.h"
#include "db/statement.h"

namespace ledgora::api {

// Two result columns that together hold SUM(expr), 0 when no row counts.
// `expr` is fixed SQL text of the caller, never request text.
std::string wide_sum(std::string_view expr);

// The sum held by the two columns that start at `column`.
Wide get_wide_sum(const db::Statement& s, int column);

}  // namespace ledgora::api
