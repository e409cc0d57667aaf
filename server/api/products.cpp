/*
 * Serves an organization's products and their market prices as JSON from the products and
 * market_prices tables. Handlers that take a body validate it before opening a transaction, and
 * update() and remove() then check existence and version inside that transaction, ahead of the
 * write. create() and update() read the product back after the commit through the query that also
 * serves the list, so a product has one shape in every reply. A deleted product stays in its table
 * with deleted = 1, and the product SELECTs filter it out. LEDGORA_TRY and LEDGORA_CHECK leave a
 * handler at the first error, before it reaches tx.commit().
 */
#include "api/products.h"

#include "api/calendar.h"
#include "api/validation.h"
#include "db/sqlite_error.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// Shared by the product's currentPrice, the price list and the reply to a new price, so the three
// agree. The id goes out as a string, which keeps it exact for clients that read JSON numbers as
// doubles.
nlohmann::json price_json(int64_t id, int64_t unit_price, int64_t effective_at) {
  return {{"id", std::to_string(id)},
          {"unitPrice", decimal_json(unit_price)},
          {"effectiveAt", format_instant(effective_at)}};
}

// Products of `org` (one when `only` is set) with their current price.
Outcome<nlohmann::json> query_products(db::Database& db, const std::string& org,
                                       std::optional<int64_t> only) {
  // The subquery picks the newest price already in force, and of two with the same effective_at
  // the one with the higher id, which is the later entry. The LEFT JOIN keeps a product that has
  // no such price. Keep the tie rule in step with price_at(), or the two would name different
  // prices.
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "SELECT p.id, p.name, p.base_yield, p.vat_rate, p.version, mp.id, mp.unit_price, "
          "mp.effective_at FROM products p LEFT JOIN market_prices mp ON mp.id = ("
          "  SELECT m.id FROM market_prices m WHERE m.product_id = p.id AND m.effective_at <= ?3 "
          "  ORDER BY m.effective_at DESC, m.id DESC LIMIT 1) "
          "WHERE p.org_id = ?1 AND p.deleted = 0 AND (?2 IS NULL OR p.id = ?2) ORDER BY p.id"));
  // A null ?2 switches the id filter off and returns the whole list. The time is read once, so one
  // instant decides the current price of all the products in the reply.
  stmt.bind(1, org).bind(2, only).bind(3, now_ms());
  nlohmann::json items = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    // Column 5 is the price's primary key, so it is null only when the join found no price;
    // columns 6 and 7 are read only when it is set.
    items.push_back(
        {{"id", std::to_string(stmt.get_int64(0))},
         {"name", stmt.get_string(1)},
         {"baseYieldRate", decimal_json(stmt.get_optional_int64(2))},
         {"vatRate", decimal_json(stmt.get_optional_int64(3))},
         {"version", stmt.get_int64(4)},
         {"currentPrice",
          stmt.is_null(5) ? nlohmann::json(nullptr)
                          : price_json(stmt.get_int64(5), stmt.get_int64(6), stmt.get_int64(7))}});
  }
  return items;
}

// Unknown, deleted and other organizations' ids all give an empty array and so the same not-found
// error. Callers take the reply's version from the returned JSON, so body and version come from
// one read.
Outcome<nlohmann::json> load_product(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(auto items, query_products(db, org, id));
  if (items.empty()) return ApiError::not_found("PRODUCT_NOT_FOUND", "Product not found");
  return items[0];
}

// The validated body of a create or an update, with rates in hundredths of a percent. An empty
// rate is bound as NULL, so an update that leaves a rate out clears the stored one instead of
// keeping it.
struct ProductBody {
  std::string name;
  std::optional<int64_t> base_yield, vat_rate;
};

Outcome<ProductBody> read_body(const nlohmann::json& json) {
  BodyReader r(json);
  ProductBody b;
  // The fallback only fills the field until finish(): a required name that is absent is already
  // recorded as an error, and the body is not returned.
  b.name = r.text("name", 100, true).value_or("");
  // 10000 is 100.00 %. The base yield must be above 0 because payable_weight() divides by it and
  // gives 0 for a non-positive base; a VAT rate carries no such condition.
  b.base_yield = r.hundredths("baseYieldRate", {.positive = true, .max_hundredths = 10000});
  b.vat_rate = r.hundredths("vatRate", {.max_hundredths = 10000});
  LEDGORA_CHECK(r.finish());
  return b;
}

// The unique index behind this covers live products only, so the name of a deleted product can be
// used again.
ApiError duplicate_name() {
  return ApiError::on_field(409, "CONFLICT", "A product with this name exists", "name");
}

Outcome<Reply> create(Request& r) {
  LEDGORA_TRY(auto body, read_body(r.body));
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(auto stmt,
              r.db.prepare("INSERT INTO products(org_id, name, base_yield, vat_rate, created_at) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)"));
  stmt.bind(1, r.caller.org_id)
      .bind(2, body.name)
      .bind(3, body.base_yield)
      .bind(4, body.vat_rate)
      .bind(5, now_ms());
  // Uniqueness is left to the index rather than to a SELECT beforehand, so two requests with the
  // same name cannot both pass. Other failures are reported as internal errors.
  if (auto s = stmt.run(); !s) {
    if (db::is_unique_violation(s.error())) return duplicate_name();
    return ApiError::internal(s.error());
  }
  // Read straight after the INSERT, because a further insert on this connection would replace the
  // value.
  const int64_t id = r.db.last_insert_rowid();
  LEDGORA_CHECK(tx.commit());
  // Reading the row back supplies what the INSERT left to the table's defaults, such as version 1.
  LEDGORA_TRY(auto json, load_product(r.db, r.caller.org_id, id));
  return Reply{201, json, json["version"].get<int64_t>()};
}

// Checks existence and version inside the caller's transaction.
Check check_version(Request& r, int64_t id, std::optional<int64_t> expected) {
  // Must run in the caller's transaction before its UPDATE, because the UPDATEs in update() and
  // remove() test neither the deleted flag nor the version themselves.
  LEDGORA_TRY(
      auto current,
      r.db.prepare("SELECT version FROM products WHERE id = ?1 AND org_id = ?2 AND deleted = 0"));
  current.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_TRY(bool found, current.step());
  if (!found) return ApiError::not_found("PRODUCT_NOT_FOUND", "Product not found");
  // Without an expected version the comparison is skipped and the write goes ahead. With one it
  // must match exactly: 2 sent while 1 is stored is refused, and the client has to read the
  // product again.
  if (expected && *expected != current.get_int64(0)) return ApiError::precondition_failed();
  return done();
}

Outcome<Reply> update(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto body, read_body(r.body));
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_CHECK(check_version(r, id, expected));
  // Existing entries keep the base yield stored on them; only new ones see a change.
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "UPDATE products SET name = ?3, base_yield = ?4, vat_rate = ?5, version = version + 1 "
          "WHERE id = ?1 AND org_id = ?2"));
  // All three fields are written whether or not they changed, and the version goes up each time,
  // so an identical update also outdates the version other clients hold.
  stmt.bind(1, id)
      .bind(2, r.caller.org_id)
      .bind(3, body.name)
      .bind(4, body.base_yield)
      .bind(5, body.vat_rate);
  if (auto s = stmt.run(); !s) {
    if (db::is_unique_violation(s.error())) return duplicate_name();
    return ApiError::internal(s.error());
  }
  LEDGORA_CHECK(tx.commit());
  LEDGORA_TRY(auto json, load_product(r.db, r.caller.org_id, id));
  return Reply{200, json, json["version"].get<int64_t>()};
}

// Marks the row instead of removing it, so ledger entries and prices that refer to the product
// keep a valid reference. The mark also takes the name out of the unique index, and a second
// delete finds no live product and gets the not-found error.
Outcome<Reply> remove(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_CHECK(check_version(r, id, expected));
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "UPDATE products SET deleted = 1, version = version + 1 WHERE id = ?1 AND org_id = ?2"));
  stmt.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_CHECK(stmt.run());
  LEDGORA_CHECK(tx.commit());
  return Reply::no_content();
}

Outcome<Reply> list(Request& r) {
  LEDGORA_TRY(auto items, query_products(r.db, r.caller.org_id, std::nullopt));
  // A list carries no version, since each product in it has its own.
  return Reply{200, items, std::nullopt};
}

Outcome<Reply> get_one(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto json, load_product(r.db, r.caller.org_id, id));
  return Reply{200, json, json["version"].get<int64_t>()};
}

Outcome<Reply> list_prices(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto range, read_day_range(r));
  // The price query below filters by product alone, so this check is what ties the id to the
  // caller's organization. It also makes an unknown product an error instead of an empty list.
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, id));
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare("SELECT id, unit_price, effective_at FROM market_prices WHERE product_id = ?1 "
                   "AND effective_at >= ?2 AND effective_at < ?3 ORDER BY effective_at, id"));
  // The range is half open, from the start of the first day up to the start of the day after the
  // last, so the last day counts in full. With to=2024-10-05 the bound is midnight of 2024-10-06
  // in Istanbul, 21:00 UTC on the 5th. An open end falls back to the extreme of the integer range.
  stmt.bind(1, product.id)
      .bind(2, range.from ? istanbul_day_start_ms(*range.from) : INT64_MIN)
      .bind(3, range.to ? istanbul_day_start_ms(range.to->plus(1)) : INT64_MAX);
  nlohmann::json items = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    items.push_back(price_json(stmt.get_int64(0), stmt.get_int64(1), stmt.get_int64(2)));
  }
  return Reply{200, items, std::nullopt};
}

// Adds a price as a new row and leaves earlier ones untouched, which is what keeps the history.
// The time may lie in the past or the future; a future price shows up in the list at once but
// becomes current only when its time comes.
Outcome<Reply> set_price(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  BodyReader reader(r.body);
  auto price = reader.hundredths("unitPrice", {.required = true, .positive = true});
  std::optional<int64_t> effective_at;
  if (reader.has("effectiveAt")) {
    const auto& v = r.body["effectiveAt"];
    // A value that is not a string and a string that does not parse both leave effective_at empty,
    // and so end in the same field error.
    if (v.is_string()) effective_at = parse_instant(v.get<std::string>());
    if (!effective_at) reader.add("effectiveAt", "must be an ISO-8601 instant");
  }
  // Reports the errors of both fields together, and has to come before *price is read, which is
  // empty when the price was refused.
  LEDGORA_CHECK(reader.finish());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  // Looked up inside the transaction, so the check and the insert see the same state of the
  // product.
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, id));
  // Taken once, so that a price without its own time has equal effective_at and created_at, and
  // the reply shows exactly what was stored.
  const int64_t now = now_ms();
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "INSERT INTO market_prices(org_id, product_id, unit_price, effective_at, created_at) "
          "VALUES(?1, ?2, ?3, ?4, ?5)"));
  stmt.bind(1, r.caller.org_id)
      .bind(2, product.id)
      .bind(3, *price)
      .bind(4, effective_at.value_or(now))
      .bind(5, now);
  LEDGORA_CHECK(stmt.run());
  const int64_t price_id = r.db.last_insert_rowid();
  LEDGORA_CHECK(tx.commit());
  return Reply{201, price_json(price_id, *price, effective_at.value_or(now)), std::nullopt};
}

}  // namespace

// Gives other code the stored rates without the JSON or the current price. An empty base_yield or
// vat_rate means none was set, which differs from a VAT rate of 0.
Outcome<ProductInfo> require_product(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "SELECT id, name, base_yield, vat_rate FROM products WHERE id = ?1 AND org_id = ?2 "
          "AND deleted = 0"));
  stmt.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return ApiError::not_found("PRODUCT_NOT_FOUND", "Product not found");
  return ProductInfo{stmt.get_int64(0), stmt.get_string(1), stmt.get_optional_int64(2),
                     stmt.get_optional_int64(3)};
}

// The id is taken as given, without looking at the organization, so resolve it with
// require_product() first. A price counts from its very instant: with prices at 100 and 200, a
// query at 150 finds the first and one at 200 the second.
Outcome<std::optional<int64_t>> price_at(db::Database& db, int64_t product_id, int64_t at_ms) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "SELECT unit_price FROM market_prices WHERE product_id = ?1 AND effective_at <= ?2 "
          "ORDER BY effective_at DESC, id DESC LIMIT 1"));
  stmt.bind(1, product_id).bind(2, at_ms);
  LEDGORA_TRY(bool found, stmt.step());
  // Having no price yet is a successful, empty result, which callers can tell apart from a
  // database error.
  if (!found) return std::optional<int64_t>();
  return std::optional<int64_t>(stmt.get_int64(0));
}

// Each id pattern takes a single path segment of any characters, so a malformed id still reaches
// the handler and is turned down by path_id(). The product writes ask for kAdmin here, and the
// handlers do not check the role again; entering a price is left open to members.
void add_product_routes(Router& router) {
  router.get("/api/v1/products", list);
  router.post("/api/v1/products", create, Access::kAdmin);
  router.get(R"(/api/v1/products/([^/]+))", get_one);
  router.put(R"(/api/v1/products/([^/]+))", update, Access::kAdmin);
  router.del(R"(/api/v1/products/([^/]+))", remove, Access::kAdmin);
  router.get(R"(/api/v1/products/([^/]+)/prices)", list_prices);
  router.post(R"(/api/v1/products/([^/]+)/prices)", set_price);
}

}  // namespace ledgora::api
