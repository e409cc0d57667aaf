// The demo organization's business data for `ledgora-server seed --demo`:
// two products (one bought by yield), a dozen growers and three buyers,
// market prices that move every day through the season (a few percent at
// most), and about four months of entries up to today, each purchase and
// sale at its day's price (deposits with yields, purchases, one grower
// bought beyond his custody, payouts, collections, sales with and without a
// buyer, an issued invoice).
//
// Everything is recorded through the backend API itself (an in-process
// listener on a loopback port, with a throwaway signing key), so the demo's
// figures come from the same code as every other figure. Idempotent: an
// organization that already has products is left alone.
#pragma once

#include <string>

#include "ledgora/result.h"

namespace ledgora::api {

// `database_path` must already hold the api schema. `admin_user_id` is the
// user the entries are recorded as (an administrator of `org_id`).
Status seed_demo_business(const std::string& database_path, const std::string& org_id,
                          const std::string& admin_user_id);

}  // namespace ledgora::api
