// Builds the benchmark organization straight into a database file: 2,000
// customers (20 of them buyers), one product with a market price, and
// 200,000 entries over three seasons, one grower holding exactly 2,000 of
// them. Figures are computed with the server's own arithmetic and the
// customers' stored balances are refreshed the way every write does.
#pragma once

#include <cstdint>
#include <string>

#include "ledgora/result.h"

namespace ledgora::bench {

struct Fixture {
  std::string org = "org_bench";
  int64_t product_id = 0;
  int64_t statement_customer = 0;  // the grower with 2,000 lines
  std::string season_from = "2025-08-01";
  std::string season_to = "2026-07-31";
};

Result<Fixture> build_fixture(const std::string& database_path, int customers, int entries);

}  // namespace ledgora::bench
