/*
 * Builds three series over a date range: activity per period, stock and custody at each period's
 * end, and deposits by yield band. The first two call analytics_range and then periods, which lays
 * out the bucket starts before any row is read, so a period without entries still appears.
 * Activity finds each row's period by search and takes rows in any order, while positions carries
 * running totals and needs them by date. The yield bands use the range but no buckets.
 */
#include <map>

#include "api/analytics.h"
#include "api/analytics_totals.h"
#include "api/ledger_math.h"
#include "api/validation.h"
#include "api/wide_sum.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// Starts are ascending and there is at least one, since the bucket holding `from` begins no later
// than `to`. A period ends where the next one starts; the last is cut at `to`, even if its week or
// month goes on.
struct Periods {
  Bucket bucket;
  std::vector<Day> starts;
};

// The bucket starts covering [from, to]; refuses too many of them.
Outcome<Periods> periods(const Request& r, const DayRange& range) {
  Bucket bucket = Bucket::kWeek;
  if (auto b = r.query("bucket")) {
    auto parsed = parse_bucket(*b);
    if (!parsed) return ApiError::validation({{"bucket", "must be one of day, week, month"}});
    bucket = *parsed;
  }
  Periods out{bucket, {}};
  // The first start may lie before `from`: by week, 2024-09-03 gives 2024-09-02. Activity still
  // counts from `from` on, so that bucket can be partial.
  for (Day d = bucket_start(*range.from, bucket); d <= *range.to; d = next_bucket(d, bucket)) {
    // Tested before adding, so 400 steps pass and the 401st is refused without laying out the rest
    // of a long range.
    if (static_cast<int64_t>(out.starts.size()) == kMaxSteps) {
      return ApiError::validation(
          {{"bucket", "range has more than " + std::to_string(kMaxSteps) + " steps"}});
    }
    out.starts.push_back(d);
  }
  return out;
}

// Index of the period holding `day` (days before the first go to the first).
size_t period_of(const Periods& p, Day day) {
  // Finds the first start after `day` and steps back one. With starts 09-02, 09-09 and 09-16, both
  // 09-09 and 09-10 find index 2 and give 1.
  auto it = std::upper_bound(p.starts.begin(), p.starts.end(), day);
  return it == p.starts.begin() ? 0 : static_cast<size_t>(it - p.starts.begin() - 1);
}

// Sums over a period: 128 bits, since yield × gross alone is past 2^63 after
// a few of the largest deposits.
struct ActivityPoint {
  int64_t deposit_count = 0;
  Wide gross = 0, payable = 0, yield_weight = 0, yielded_gross = 0;
  Wide purchased = 0, purchased_amount = 0, payout = 0, collection = 0;
};

Outcome<Reply> activity(Request& r) {
  LEDGORA_TRY(auto range, analytics_range(r));
  LEDGORA_TRY(auto p, periods(r, range));
  // One zeroed point per start, at the same index.
  std::vector<ActivityPoint> points(p.starts.size());
  LEDGORA_TRY(auto stmt, r.db.prepare(std::string("SELECT entry_date, type, ") + kDayTotalsColumns +
                                      " FROM entry_day_totals WHERE org_id = ?1 "
                                      "AND entry_date >= ?2 AND entry_date <= ?3 "
                                      "AND type <> 'sale'"));
  stmt.bind(1, r.caller.org_id).bind(2, range.from->to_string()).bind(3, range.to->to_string());
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    auto& point = points[period_of(p, *Day::parse(stmt.get_text(0)))];
    const std::string type = stmt.get_string(1);
    const DayTotals t = day_totals_at(stmt, 2);
    if (type == "deposit") {
      point.deposit_count += t.count;
      point.gross += t.gross;
      point.payable += t.payable;
      point.yield_weight += t.yield_weight;
      point.yielded_gross += t.yielded_gross;
    } else if (type == "purchase") {
      point.purchased += t.payable;
      point.purchased_amount += t.amount;
    } else if (type == "payout") {
      point.payout += t.amount;
    } else if (type == "collection") {
      point.collection += t.amount;
    }
  }
  nlohmann::json out = nlohmann::json::array();
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    out.push_back({{"period", p.starts[i].to_string()},
                   {"depositCount", a.deposit_count},
                   {"depositedGrossKg", decimal_json(a.gross)},
                   {"depositedPayableKg", decimal_json(a.payable)},
                   {"averageYieldRate",
                    a.yielded_gross > 0 ? decimal_json(round_div(a.yield_weight, a.yielded_gross))
                                        : nlohmann::json(nullptr)},
                   {"purchasedKg", decimal_json(a.purchased)},
                   {"purchasedAmount", decimal_json(a.purchased_amount)},
                   {"payoutAmount", decimal_json(a.payout)},
                   {"collectionAmount", decimal_json(a.collection)}});
  }
  return Reply{200, std::move(out), std::nullopt};
}

// Custody held and own stock at the end of each period, over all products.
Outcome<Reply> positions(Request& r) {
  LEDGORA_TRY(auto range, analytics_range(r));
  LEDGORA_TRY(auto p, periods(r, range));
  // Per day: the change of custody held and owed, and of the stock
  // (deposits in, sales out), in date order from the first entry.
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "SELECT entry_date, held_hi, held_lo, owed_hi, owed_lo, 0, 0 FROM custody_day_steps "
          "WHERE org_id = ?1 AND entry_date <= ?2 "
          "UNION ALL SELECT entry_date, 0, 0, 0, 0, "
          "CASE type WHEN 'sale' THEN -payable_hi ELSE payable_hi END, "
          "CASE type WHEN 'sale' THEN -payable_lo ELSE payable_lo END FROM entry_day_totals "
          "WHERE org_id = ?1 AND entry_date <= ?2 AND type IN ('deposit', 'sale') "
          "ORDER BY 1"));
  // There is no lower date: the totals at the first period's end depend on everything that came
  // before it.
  stmt.bind(1, r.caller.org_id).bind(2, range.to->to_string());
  Wide held = 0, owed = 0, stock = 0;
  nlohmann::json out = nlohmann::json::array();
  size_t next = 0;  // the next period whose end we have not reported
  auto emit_until = [&](std::optional<Day> day) {
    // Reports every period that ends before `day` (all of them when none).
    while (next < p.starts.size()) {
      Day end = next + 1 < p.starts.size() ? p.starts[next + 1] : range.to->plus(1);
      // A row dated on the end day belongs to the next period, so the current one is reported
      // first. Rows before the first period report nothing and build up its opening totals.
      if (day && *day < end) break;
      // Stock is what came in less what was sold, goods held for others included. Taking off
      // custody held and adding custody owed leaves the own part: 1,300 - 200 + 100 = 1,200.
      out.push_back({{"period", p.starts[next].to_string()},
                     {"depositedKg", decimal_json(held)},
                     {"ownedKg", decimal_json(stock - held + owed)}});
      ++next;
    }
  };
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    // Has to run before the row is added, or its change would show in periods that had already
    // ended.
    emit_until(*Day::parse(stmt.get_text(0)));
    // Each figure is a pair of high and low columns, hence the steps of two. Each half of the
    // UNION puts zeros in the other's columns, so a row can be added to all three totals.
    held += wide_at(stmt, 1);
    owed += wide_at(stmt, 3);
    stock += wide_at(stmt, 5);
  }
  // Periods after the last row repeat the final totals; with no rows at all, every period shows
  // zeros.
  emit_until(std::nullopt);
  return Reply{200, std::move(out), std::nullopt};
}

// Reads deposits one by one, as a day's total no longer tells which yields went into it.
Outcome<Reply> yield_distribution(Request& r) {
  LEDGORA_TRY(auto range, analytics_range(r));
  int64_t width = 100;  // hundredths: bands of 1 by default
  if (auto w = r.query("width")) {
    // The whole text must be a number: 2.5 becomes 250, and 2x is refused. An empty text reads as
    // 0 and is refused as well.
    char* end = nullptr;
    double v = std::strtod(w->c_str(), &end);
    auto h = (end && *end == '\0') ? to_hundredths(v) : std::nullopt;
    if (!h || *h <= 0 || *h > 10000) {
      return ApiError::validation({{"width", "must be greater than 0 and at most 100"}});
    }
    width = *h;
  }
  LEDGORA_TRY(auto stmt,
              r.db.prepare("SELECT yield_rate, gross_weight FROM ledger_entries WHERE org_id = ?1 "
                           "AND type = 'deposit' "
                           "AND yield_rate IS NOT NULL AND entry_date >= ?2 AND entry_date <= ?3"));
  stmt.bind(1, r.caller.org_id).bind(2, range.from->to_string()).bind(3, range.to->to_string());
  std::map<int64_t, std::pair<Wide, int64_t>> bands;  // band → (gross, count)
  // With a width of 100 this is 9,999 / 100 = 99, where a yield of 10,000 would otherwise open
  // band 100. With 300 it is 33, shown as 99 to 102.
  const int64_t last_band = (10000 - 1) / width;      // a yield of exactly 100 joins the top band
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    int64_t band = std::min(stmt.get_int64(0) / width, last_band);
    bands[band].first += stmt.get_int64(1);
    bands[band].second += 1;
  }
  nlohmann::json out = nlohmann::json::array();
  if (!bands.empty()) {
    // Runs from the lowest to the highest band in use, so gaps between them get zeros and nothing
    // is added outside.
    for (int64_t b = bands.begin()->first; b <= bands.rbegin()->first; ++b) {
      auto it = bands.find(b);
      out.push_back(
          {{"lower", decimal_json(b * width)},
           {"upper", decimal_json((b + 1) * width)},
           {"grossWeightKg", decimal_json(it == bands.end() ? Wide{0} : it->second.first)},
           {"depositCount", it == bands.end() ? 0 : it->second.second}});
    }
  }
  return Reply{200, std::move(out), std::nullopt};
}

}  // namespace

Outcome<DayRange> analytics_range(const Request& request) {
  LEDGORA_TRY(auto range, read_day_range(request));
  // `to` comes first because `from` defaults to the season start of `to`, which need not be
  // today's: to=2024-07-31 gives 2023-08-01. Callers dereference both ends without a test and rely
  // on this.
  if (!range.to) range.to = istanbul_today();
  if (!range.from) range.from = season_start(*range.to);
  if (*range.from > *range.to) return ApiError::validation({{"from", "must not be after to"}});
  return range;
}

void add_series_routes(Router& router) {
  router.get("/api/v1/analytics/activity", activity);
  router.get("/api/v1/analytics/positions", positions);
  router.get("/api/v1/analytics/yield-distribution", yield_distribution);
}

}  // namespace ledgora::api
