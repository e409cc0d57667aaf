/*
 * Answers two read-only reports on what an organization owes, is owed and has in stock, each built
 * from several queries inside one deferred transaction so that its figures share one snapshot.
 * Stored balances and custody are signed: above zero the organization owes the counterparty, below
 * zero the counterparty owes the organization. Both handlers split on that sign and report
 * magnitudes. Quantities stay integers in hundredths through the arithmetic, and decimal_json
 * turns them into JSON numbers at the end.
 */
#include "api/balances.h"

#include "api/calendar.h"
#include "api/ledger_math.h"
#include "api/products.h"
#include "api/validation.h"
#include "api/wide_sum.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// Totals add up any number of stored figures: 128 bits.
struct Side {
  // Must start as an array: a default json value is null, and a side without lines has to be
  // answered as [].
  nlohmann::json lines = nlohmann::json::array();
  Wide total = 0;
};

struct ProductRow {
  int64_t id;
  std::string name;
};

// Both reports loop over this list, so it decides which products appear and in what order. Custody
// or totals of a deleted product are still read by the other queries but find no entry here and
// are not shown.
Outcome<std::vector<ProductRow>> live_products(db::Database& db, const std::string& org) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare("SELECT id, name FROM products WHERE org_id = ?1 AND deleted = 0 ORDER BY id"));
  stmt.bind(1, org);
  std::vector<ProductRow> out;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    out.push_back({stmt.get_int64(0), stmt.get_string(1)});
  }
  return out;
}

// Money lines: balances of one sign, largest first.
Outcome<Side> money_side(db::Database& db, const std::string& org, bool receivable) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          receivable
              ? "SELECT id, display_name, kind, -balance FROM counterparties WHERE org_id = ?1 AND "
                "balance < 0 ORDER BY balance ASC, sort_last, id"
              : "SELECT id, display_name, kind, balance FROM counterparties WHERE org_id = ?1 AND "
                "balance > 0 ORDER BY balance DESC, sort_last, id"));
  stmt.bind(1, org);
  Side side;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    side.total += stmt.get_int64(3);
    side.lines.push_back({{"counterpartyId", std::to_string(stmt.get_int64(0))},
                          {"name", stmt.get_string(1)},
                          {"kind", stmt.get_string(2)},
                          {"amount", decimal_json(stmt.get_int64(3))}});
  }
  return side;
}

// Nut lines of every product: custody of one sign, largest first.
Outcome<std::map<int64_t, std::pair<Side, Side>>> custody_sides(db::Database& db,
                                                                const std::string& org) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "SELECT cu.product_id, c.id, c.display_name, c.kind, cu.deposit_kg FROM custody cu "
          "JOIN counterparties c ON c.id = cu.counterparty_id WHERE cu.org_id = ?1 "
          "ORDER BY cu.product_id, abs(cu.deposit_kg) DESC, c.sort_last, c.id"));
  stmt.bind(1, org);
  std::map<int64_t, std::pair<Side, Side>> out;  // product → (receivable, payable)
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    const int64_t kg = stmt.get_int64(4);
    auto& sides = out[stmt.get_int64(0)];
    Side& side = kg < 0 ? sides.first : sides.second;
    side.total += kg < 0 ? -kg : kg;
    side.lines.push_back({{"counterpartyId", std::to_string(stmt.get_int64(1))},
                          {"name", stmt.get_string(2)},
                          {"kind", stmt.get_string(3)},
                          {"amount", decimal_json(kg < 0 ? -kg : kg)}});
  }
  return out;
}

Outcome<Reply> balance_sheet(Request& r) {
  const std::string& org = r.caller.org_id;
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db, db::Transaction::Mode::kDeferred));
  LEDGORA_TRY(auto receivable, money_side(r.db, org, true));
  LEDGORA_TRY(auto payable, money_side(r.db, org, false));
  LEDGORA_TRY(auto products, live_products(r.db, org));
  LEDGORA_TRY(auto flows, product_flows(r.db, org));
  LEDGORA_TRY(auto custody, custody_sides(r.db, org));
  // Everything the answer needs is in memory by now, so the transaction ends before the JSON is
  // put together.
  LEDGORA_CHECK(tx.commit());
  nlohmann::json nuts = nlohmann::json::array();
  for (const auto& p : products) {
    // A product without custody has no entry yet; operator[] creates one with two empty sides,
    // which gives [] and zero totals. The flows lookup below relies on the same behaviour for a
    // stock of 0.
    auto& sides = custody[p.id];
    nuts.push_back({{"productId", std::to_string(p.id)},
                    {"productName", p.name},
                    {"receivable", std::move(sides.first.lines)},
                    {"payable", std::move(sides.second.lines)},
                    {"totalReceivableKg", decimal_json(sides.first.total)},
                    {"totalPayableKg", decimal_json(sides.second.total)},
                    {"stockKg", decimal_json(flows[p.id].stock())}});
  }
  nlohmann::json data = {{"asOf", format_instant(now_ms())},
                         {"money",
                          {{"receivable", std::move(receivable.lines)},
                           {"payable", std::move(payable.lines)},
                           {"totalReceivable", decimal_json(receivable.total)},
                           {"totalPayable", decimal_json(payable.total)}}},
                         {"hazelnuts", std::move(nuts)}};
  return Reply{200, std::move(data), std::nullopt};
}

// Works on sums made in SQL instead of single lines, so its cost in memory does not grow with the
// number of counterparties.
Outcome<Reply> summary(Request& r) {
  const std::string& org = r.caller.org_id;
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db, db::Transaction::Mode::kDeferred));
  // Both totals come from one pass: a CASE without ELSE gives NULL for rows of the other sign.
  // SQLite's own sum() fails when an integer total leaves 64 bits, whereas these are read back as
  // Wide. Column 0 is payable and column 1 receivable.
  LEDGORA_TRY(auto totals,
              r.db.prepare("SELECT wide_sum(CASE WHEN balance > 0 THEN balance END), "
                           "wide_sum(CASE WHEN balance < 0 THEN -balance END) FROM counterparties "
                           "WHERE org_id = ?1"));
  totals.bind(1, org);
  LEDGORA_TRY(bool has_totals, totals.step());
  const Wide total_payable = has_totals ? get_wide_sum(totals, 0) : 0;
  const Wide total_receivable = has_totals ? get_wide_sum(totals, 1) : 0;
  LEDGORA_TRY(
      auto custody,
      r.db.prepare("SELECT product_id, wide_sum(CASE WHEN deposit_kg > 0 THEN deposit_kg END), "
                   "wide_sum(CASE WHEN deposit_kg < 0 THEN -deposit_kg END) FROM custody "
                   "WHERE org_id = ?1 GROUP BY product_id"));
  custody.bind(1, org);
  std::map<int64_t, std::pair<Wide, Wide>> held;  // product → (deposited, owed to us)
  while (true) {
    LEDGORA_TRY(bool row, custody.step());
    if (!row) break;
    held[custody.get_int64(0)] = {get_wide_sum(custody, 1), get_wide_sum(custody, 2)};
  }
  LEDGORA_TRY(auto products, live_products(r.db, org));
  LEDGORA_TRY(auto flows, product_flows(r.db, org));
  nlohmann::json items = nlohmann::json::array();
  for (const auto& p : products) {
    const ProductFlows& f = flows[p.id];
    const auto [deposited, owed] = held[p.id];
    // Stock includes nuts held for others, which are taken off, and lacks nuts already bought but
    // not yet brought in, which are added. With 500 kg in stock, 450 held for growers and 30 still
    // due, 80 are owned. Widening the first operand makes the whole sum 128-bit.
    const Wide owned = Wide{f.stock()} - deposited + owed;
    LEDGORA_TRY(auto price, price_at(r.db, p.id, now_ms()));
    // The average covers all recorded purchases, not just the nuts still in stock, and is null
    // when nothing was bought.
    const auto cost = average_per(f.purchased_amount, f.purchased);
    // For stockValue both factors are in hundredths, so their product is divided by 100 once: 200
    // kg at 42.50 is 20,000 × 4,250 / 100 = 850,000, that is 8,500.00. Without a current price the
    // value is null, not 0.
    items.push_back(
        {{"productId", std::to_string(p.id)},
         {"stockKg", decimal_json(f.stock())},
         {"depositedKg", decimal_json(deposited)},
         {"depositReceivableKg", decimal_json(owed)},
         {"ownedKg", decimal_json(owned)},
         {"purchasedKg", decimal_json(f.purchased)},
         {"soldKg", decimal_json(f.sold)},
         {"averageUnitCost", decimal_json(cost)},
         {"currentUnitPrice", decimal_json(price)},
         {"stockValue", price ? decimal_json(round_div(owned * *price, 100)) : nlohmann::json()}});
  }
  // The commit has to wait for the loop, because price_at reads the database for each product.
  LEDGORA_CHECK(tx.commit());
  return Reply{200,
               {{"totalPayable", decimal_json(total_payable)},
                {"totalReceivable", decimal_json(total_receivable)},
                {"products", std::move(items)}},
               std::nullopt};
}

}  // namespace

// Reads stored totals instead of adding up entries. A product without a row is absent from the
// map, and callers index it with operator[] to get zeros.
Outcome<std::map<int64_t, ProductFlows>> product_flows(db::Database& db, const std::string& org) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "SELECT product_id, deposited, purchased, purchased_amount, sold FROM product_totals "
          "WHERE org_id = ?1"));
  stmt.bind(1, org);
  std::map<int64_t, ProductFlows> out;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    // The columns fill ProductFlows by position, so the SELECT list must keep the order of the
    // struct's fields.
    out[stmt.get_int64(0)] = {stmt.get_int64(1), stmt.get_int64(2), stmt.get_int64(3),
                              stmt.get_int64(4)};
  }
  return out;
}

void add_balance_routes(Router& router) {
  router.get("/api/v1/analytics/balance-sheet", balance_sheet);
  router.get("/api/v1/analytics/summary", summary);
}

}  // namespace ledgora::api
