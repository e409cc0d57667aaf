// wide_sum(x): an aggregate like SUM() over integers that cannot fail.
// SQLite's SUM() stops with "integer overflow" once a total passes 2^63,
// which a few very large figures reach; wide_sum() adds in 128 bits and
// answers an INTEGER when the total fits in 64 bits, else the nearest REAL,
// so a total still compares and orders by its value. NULLs are skipped and
// no rows give 0.
#pragma once

#include <sqlite3.h>

#include "ledgora/result.h"

namespace ledgora::db {

// Registers wide_sum() on `db`; Database::open does it for every connection.
Status register_wide_sum(sqlite3* db);

}  // namespace ledgora::db
