/*
 * Answers three read-only questions about an org's ledger: who leads by a chosen measure, how the
 * seasons compare, and how a product's price moved. Each handler checks its parameters, runs SQL
 * bound to the caller's org or a product of it, and folds the rows into JSON. Seasons and prices
 * read per-day totals and divide at the end, so their averages are weighted by kilograms. Prices
 * need both range ends, which analytics_range fills in, while the ranking leaves missing ends
 * open.
 */
#include <map>

#include "api/analytics.h"
#include "api/analytics_totals.h"
#include "api/ledger_math.h"
#include "api/products.h"
#include "api/validation.h"
#include "api/wide_sum.h"

namespace ledgora::api {

namespace {

// Ranking measures → the SQL computing (counterparty id, value) for them.
// Period measures use the range; the others are the present figures.
const std::map<std::string, std::string>& ranking_queries() {
  // Each text takes ?1 to ?3, so ranking can bind the same values whatever the metric. The present
  // figures have no use for the dates: their IS NOT NULL tests hold for the texts bound there and
  // filter nothing out. A receivable is a negative balance with its sign turned, so -6,000 ranks
  // as 6,000 and passes the outer v > 0.
  static const std::map<std::string, std::string> queries = {
      {"purchased_kg",
       "SELECT counterparty_id, wide_sum(payable_weight) AS v FROM ledger_entries "
       "WHERE org_id = ?1 AND type = 'purchase' AND entry_date >= ?2 AND entry_date <= ?3 "
       "GROUP BY counterparty_id"},
      {"purchased_amount",
       "SELECT counterparty_id, wide_sum(amount) AS v FROM ledger_entries WHERE org_id = ?1 "
       "AND type = 'purchase' AND entry_date >= ?2 AND entry_date <= ?3 GROUP BY counterparty_id"},
      {"deposited_kg",
       "SELECT counterparty_id, wide_sum(deposit_kg) AS v FROM custody WHERE org_id = ?1 "
       "AND ?2 IS NOT NULL AND ?3 IS NOT NULL GROUP BY counterparty_id"},
      {"payable",
       "SELECT id AS counterparty_id, balance AS v FROM counterparties WHERE org_id = ?1 AND "
       "balance > 0 "
       "AND ?2 IS NOT NULL AND ?3 IS NOT NULL"},
      {"receivable",
       "SELECT id AS counterparty_id, -balance AS v FROM counterparties WHERE org_id = ?1 AND "
       "balance < 0 "
       "AND ?2 IS NOT NULL AND ?3 IS NOT NULL"},
  };
  return queries;
}

// Puts the metric's SQL inside an outer query that adds the name, drops values of zero or less and
// sorts the largest first. Equal values fall back to sort_last and then id, so LIMIT cuts ties in
// a fixed order.
Outcome<Reply> ranking(Request& r) {
  const std::string metric = r.query("metric").value_or("purchased_kg");
  auto query = ranking_queries().find(metric);
  std::vector<FieldError> details;
  if (query == ranking_queries().end()) {
    details.push_back({"metric",
                       "must be one of purchased_kg, purchased_amount, deposited_kg, payable, "
                       "receivable"});
  }
  int64_t limit = 10;
  if (auto l = r.query("limit")) {
    bool ok = l->size() <= 4 && l->find_first_not_of("0123456789") == std::string::npos;
    limit = ok ? std::stoll(*l) : 0;
    if (limit < 1 || limit > 100) details.push_back({"limit", "must be between 1 and 100"});
  }
  if (!details.empty()) return ApiError::validation(std::move(details));
  LEDGORA_TRY(auto range, read_day_range(r));
  // `query->second` is one of the fixed texts above; values are bound.
  LEDGORA_TRY(auto stmt,
              r.db.prepare("SELECT c.id, c.display_name, m.v FROM (" + query->second +
                           ") m "
                           "JOIN counterparties c ON c.id = m.counterparty_id WHERE m.v > 0 "
                           "ORDER BY m.v DESC, c.sort_last, c.id LIMIT ?4"));
  // Dates compare as text, so a missing end becomes a bound at the far end of the four-digit
  // years. Without from and to the period measures cover all entries.
  stmt.bind(1, r.caller.org_id)
      .bind(2, range.from ? range.from->to_string() : "0000-01-01")
      .bind(3, range.to ? range.to->to_string() : "9999-12-31")
      .bind(4, limit);
  nlohmann::json out = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    out.push_back({{"counterpartyId", std::to_string(stmt.get_int64(0))},
                   {"name", stmt.get_string(1)},
                   {"value", decimal_json(get_wide_sum(stmt, 2))}});
  }
  return Reply{200, std::move(out), std::nullopt};
}

// The first three sums come from deposits, the last two from purchases. They stay undivided until
// the last row is in, as a mean of daily means would lose the weights.
struct Season {
  Wide payable = 0, yield_weight = 0, yielded_gross = 0, purchased = 0, amount = 0;
};

// Takes no date range: every deposit and purchase day of the org is added to its season. A season
// without such a day is left out, not shown with zeros.
Outcome<Reply> seasons(Request& r) {
  std::optional<int64_t> product;
  if (auto p = r.query("productId")) {
    product = parse_id(*p);
    if (!product) return ApiError::validation({{"productId", "must be a valid id"}});
    LEDGORA_CHECK(require_product(r.db, r.caller.org_id, *product));
  }
  LEDGORA_TRY(auto stmt, r.db.prepare(std::string("SELECT entry_date, type, ") + kDayTotalsColumns +
                                      " FROM entry_day_totals WHERE org_id = ?1 "
                                      "AND type IN ('deposit', 'purchase') "
                                      "AND (?2 IS NULL OR product_id = ?2)"));
  // Without a productId, ?2 is null and the product filter is off.
  stmt.bind(1, r.caller.org_id).bind(2, product);
  // Ordered by starting year, so the reply runs from oldest to newest although the SELECT has no
  // ORDER BY.
  std::map<int64_t, Season> by_year;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    // The season of a day starts in its year from August, else the year before.
    const Day day = *Day::parse(stmt.get_text(0));
    // 2024-07-31 gives 2024 - 1 = 2023, and 2024-08-01 gives 2024. A year met for the first time
    // gets a Season of zeros.
    Season& s = by_year[day.year() - (day.month() < 8 ? 1 : 0)];
    const DayTotals t = day_totals_at(stmt, 2);
    // The SELECT lets in two types, so what is not a deposit here is a purchase. A type added
    // there would need its own branch.
    if (stmt.get_text(1) == "deposit") {
      s.payable += t.payable;
      s.yield_weight += t.yield_weight;
      s.yielded_gross += t.yielded_gross;
    } else {
      s.purchased += t.payable;
      s.amount += t.amount;
    }
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [year, s] : by_year) {
    // The average yield is the sum of yield × gross over the gross that had a yield: 1,000 kg at
    // 52 and 1,000 kg at 48 give 100,000 / 2,000 = 50. With no such gross it is null, which also
    // avoids dividing by zero.
    out.push_back({{"season", season_label(Day::from_ymd(static_cast<int>(year), 8, 1))},
                   {"depositedPayableKg", decimal_json(s.payable)},
                   {"averageYieldRate",
                    s.yielded_gross > 0 ? decimal_json(round_div(s.yield_weight, s.yielded_gross))
                                        : nlohmann::json(nullptr)},
                   {"purchasedKg", decimal_json(s.purchased)},
                   {"purchasedAmount", decimal_json(s.amount)},
                   {"averagePurchasePrice", decimal_json(average_per(s.amount, s.purchased))}});
  }
  return Reply{200, std::move(out), std::nullopt};
}

Outcome<Reply> price_history(Request& r) {
  auto id = r.query("productId");
  if (!id) return ApiError::validation({{"productId", std::string(kNotNull)}});
  auto product_id = parse_id(*id);
  if (!product_id) return ApiError::validation({{"productId", "must be a valid id"}});
  LEDGORA_TRY(auto range, analytics_range(r));
  // The market price queries below filter by product alone, so this lookup under the caller's org
  // has to come before them.
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, *product_id));
  // As instants the range is half-open: from midnight in Istanbul on the first day up to, but not
  // including, midnight after the last. The whole last day counts.
  const int64_t start = istanbul_day_start_ms(*range.from);
  const int64_t end = istanbul_day_start_ms(range.to->plus(1));
  // In force at the start: the last price that took effect before it.
  LEDGORA_TRY(auto at_start, price_at(r.db, product.id, start - 1));
  // A price taking effect exactly at start is listed here and not in priceAtStart. The id settles
  // the order of prices with the same instant.
  LEDGORA_TRY(
      auto prices,
      r.db.prepare("SELECT id, unit_price, effective_at FROM market_prices WHERE product_id = ?1 "
                   "AND effective_at >= ?2 AND effective_at < ?3 ORDER BY effective_at, id"));
  prices.bind(1, product.id).bind(2, start).bind(3, end);
  nlohmann::json market = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, prices.step());
    if (!row) break;
    market.push_back({{"id", std::to_string(prices.get_int64(0))},
                      {"unitPrice", decimal_json(prices.get_int64(1))},
                      {"effectiveAt", format_instant(prices.get_int64(2))}});
  }
  LEDGORA_TRY(auto purchases, r.db.prepare(std::string("SELECT entry_date, ") + kDayTotalsColumns +
                                           " FROM entry_day_totals WHERE org_id = ?1 "
                                           "AND type = 'purchase' AND product_id = ?2 "
                                           "AND entry_date >= ?3 AND entry_date <= ?4 "
                                           "ORDER BY entry_date"));
  purchases.bind(1, r.caller.org_id)
      .bind(2, product.id)
      .bind(3, range.from->to_string())
      .bind(4, range.to->to_string());
  nlohmann::json points = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, purchases.step());
    if (!row) break;
    const DayTotals day = day_totals_at(purchases, 1);
    // Total amount over total weight: 100 kg at 40 and 300 kg at 44 give 17,200 / 400 = 43. A day
    // without an average gets no point.
    auto average = average_per(day.amount, day.payable);
    if (!average) continue;
    points.push_back(
        {{"date", purchases.get_string(0)}, {"averageUnitPrice", decimal_json(*average)}});
  }
  return Reply{200,
               {{"priceAtStart", decimal_json(at_start)},
                {"marketPrices", std::move(market)},
                {"purchasePrices", std::move(points)}},
               std::nullopt};
}

}  // namespace

void add_report_routes(Router& router) {
  router.get("/api/v1/analytics/counterparties", ranking);
  router.get("/api/v1/analytics/seasons", seasons);
  router.get("/api/v1/analytics/prices", price_history);
}

}  // namespace ledgora::api
