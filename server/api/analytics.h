// Analytics over a period: activity and positions per day/week/month bucket
// (every period of the range present, empty ones with zeros), the yield
// distribution, the counterparty ranking, the season comparison and a
// product's price history. "Today" is the day in Istanbul; weeks start on
// Monday; seasons run from 1 August to 31 July.
#pragma once

#include "api/http.h"

namespace ledgora::api {

// Ranges longer than this many buckets are refused ("more than N steps").
inline constexpr int64_t kMaxSteps = 400;

void add_series_routes(Router& router);
void add_report_routes(Router& router);

// from/to of an analytics query: defaults are the season holding today and
// today; from after to is refused.
Outcome<DayRange> analytics_range(const Request& request);

}  // namespace ledgora::api
