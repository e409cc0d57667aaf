// Counterparties (customers): growers (`person`) and buyers (`company`).
// Create, update, soft delete, list with search/sort/paging, and the JSON
// record with the running balance and custody per product.
//
// Deleted customers disappear from the list and from reads by id, and can no
// longer be given new entries; their history and open figures stay in every
// report (balance sheet, rankings, analytics).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "api/http.h"

namespace ledgora::api {

void add_counterparty_routes(Router& router);

// The full record of a live counterparty of `org`, or COUNTERPARTY_NOT_FOUND.
Outcome<nlohmann::json> load_counterparty(db::Database& db, const std::string& org, int64_t id);

// Checks that `id` is a live counterparty of `org` (COUNTERPARTY_NOT_FOUND).
Check require_counterparty(db::Database& db, const std::string& org, int64_t id);

}  // namespace ledgora::api
