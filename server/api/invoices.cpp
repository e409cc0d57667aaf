/*
 * Serves sales invoices, scoped to the caller's organization. Issuing validates the body first,
 * then in one transaction checks the buyer, adds up the chosen sales, works out the VAT, inserts
 * the invoice and points the sales at it; deleting undoes those links before the row goes. Both
 * finish by refreshing the buyer's figures, which must come after the rows have changed and before
 * the commit. Single replies are built by load_invoice, while the list pages through bare invoice
 * rows.
 */
#include "api/invoices.h"

#include <algorithm>

#include "api/calendar.h"
#include "api/counterparties.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "api/validation.h"
#include "db/sqlite_error.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// The order is a contract with row_json, which reads these by position from 0 to 11. A query that
// uses the list must alias invoices as i and join counterparties as c.
constexpr const char* kColumns =
    "i.id, i.version, i.invoice_no, i.invoice_date, i.buyer_id, c.display_name, i.vat_rate, "
    "i.net_amount, i.vat_amount, i.total_amount, i.notes, i.created_at";

// Ids go out as text, and money is held in hundredths until decimal_json writes it. The buyer's
// name comes from a LEFT JOIN, so it is null when no counterparty row matches.
nlohmann::json row_json(const db::Statement& s) {
  return {{"id", std::to_string(s.get_int64(0))},
          {"version", s.get_int64(1)},
          {"invoiceNo", s.get_string(2)},
          {"invoiceDate", s.get_string(3)},
          {"buyerId", std::to_string(s.get_int64(4))},
          {"buyerName", s.is_null(5) ? nlohmann::json(nullptr) : nlohmann::json(s.get_string(5))},
          {"vatRate", decimal_json(s.get_int64(6))},
          {"netAmount", decimal_json(s.get_int64(7))},
          {"vatAmount", decimal_json(s.get_int64(8))},
          {"totalAmount", decimal_json(s.get_int64(9))},
          {"notes", s.is_null(10) ? nlohmann::json(nullptr) : nlohmann::json(s.get_string(10))},
          {"createdAt", format_instant(s.get_int64(11))}};
}

ApiError invoice_not_found() {
  return ApiError::not_found("INVOICE_NOT_FOUND", "Invoice not found");
}

// Reads the invoice first and its sales second. An id that belongs to another organization finds
// no row and gets the same answer as one that does not exist.
Outcome<nlohmann::json> load_invoice(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(auto stmt, db.prepare(std::string("SELECT ") + kColumns +
                                    " FROM invoices i LEFT JOIN counterparties c ON "
                                    "c.id = i.buyer_id WHERE i.id = ?1 AND i.org_id = ?2"));
  stmt.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return invoice_not_found();
  nlohmann::json invoice = row_json(stmt);
  LEDGORA_TRY(auto sales, db.prepare(std::string("SELECT ") + kEntryColumns +
                                     " FROM ledger_entries e LEFT JOIN counterparties c ON "
                                     "c.id = e.counterparty_id WHERE e.invoice_id = ?1 AND "
                                     "e.org_id = ?2 ORDER BY e.entry_date, e.id"));
  sales.bind(1, id).bind(2, org);
  // Set before the loop so that an invoice without sales still carries an empty array.
  invoice["sales"] = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, sales.step());
    if (!row) break;
    invoice["sales"].push_back(entry_row_json(sales));
  }
  return invoice;
}

// Turns a buyer's open sales into one invoice. A return before the commit leaves neither an
// invoice nor a marked sale behind.
Outcome<Reply> issue(Request& r) {
  BodyReader reader(r.body);
  auto buyer = reader.id("buyerId", true);
  auto number = reader.text("invoiceNo", 50, true);
  auto date = reader.day("invoiceDate", true);
  auto sale_ids = reader.id_list("saleIds", true);
  auto rate = reader.hundredths("vatRate", {.max_hundredths = 10000});
  auto notes = reader.text("notes", 1000);
  // Field errors are gathered and refused together here. The required optionals are dereferenced
  // only after this point.
  LEDGORA_CHECK(reader.finish());
  // The rate is not read as required, so that a missing or null one gets its own key instead of a
  // general validation error. The test is for presence, not for zero.
  if (!rate) {
    return ApiError::on_field(422, "VAT_RATE_NOT_SET", "The VAT rate is missing", "vatRate");
  }
  // A repeated id would be added twice, because no sale is marked until after the sum. Sorting
  // comes first since std::unique drops only neighbours: 7, 3, 7 becomes 3, 7.
  std::sort(sale_ids.begin(), sale_ids.end());
  sale_ids.erase(std::unique(sale_ids.begin(), sale_ids.end()), sale_ids.end());

  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *buyer));
  // One lookup covers an unknown id, another organization, an entry that is not a sale, another
  // buyer and a sale already invoiced. Each of them simply finds no row and is refused with the
  // same key.
  LEDGORA_TRY(
      auto sale,
      r.db.prepare(
          "SELECT amount FROM ledger_entries WHERE id = ?1 AND org_id = ?2 AND type = 'sale' "
          "AND counterparty_id = ?3 AND invoice_id IS NULL"));
  Wide sum = 0;
  for (int64_t id : sale_ids) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sale.reset();
    sale.bind(1, id).bind(2, r.caller.org_id).bind(3, *buyer);
    LEDGORA_TRY(bool ok, sale.step());
    if (!ok) {
      return ApiError::on_field(409, "SALE_NOT_INVOICEABLE",
                                "Sale " + std::to_string(id) + " cannot be invoiced to this buyer",
                                "saleIds");
    }
    sum += sale.get_int64(0);
  }
  // The range is checked on the wide sum before it is narrowed to 64 bits. Example in hundredths:
  // sales of 100000 and 23455 give a net of 123455; at 1 % the VAT is 1234.55, rounded to 1235,
  // and the total is 124690.
  LEDGORA_TRY(int64_t net, checked_figure(sum, "saleIds"));
  LEDGORA_TRY(int64_t vat, checked_figure(vat_for(net, *rate), "vatRate"));
  // Net and VAT can each be in range while their sum is not, so the total needs its own check.
  LEDGORA_TRY(int64_t total, checked_figure(Wide{net} + vat, "vatRate"));
  LEDGORA_TRY(
      auto insert,
      r.db.prepare(
          "INSERT INTO invoices(org_id, buyer_id, invoice_no, invoice_date, vat_rate, net_amount, "
          "vat_amount, total_amount, notes, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
          "?10)"));
  insert.bind(1, r.caller.org_id)
      .bind(2, *buyer)
      .bind(3, *number)
      .bind(4, date->to_string())
      .bind(5, *rate)
      .bind(6, net)
      .bind(7, vat)
      .bind(8, total)
      .bind(9, notes)
      .bind(10, now_ms());
  // The database's unique constraint decides whether the number is free. Only that failure becomes
  // a 409; other errors are reported as internal.
  if (auto s = insert.run(); !s) {
    if (db::is_unique_violation(s.error())) {
      return ApiError::on_field(409, "INVOICE_NO_TAKEN", "The invoice number is taken",
                                "invoiceNo");
    }
    return ApiError::internal(s.error());
  }
  // Read at once, because a later insert on this connection would replace the value.
  const int64_t invoice_id = r.db.last_insert_rowid();
  // Raising the version makes an If-Match taken before the sale was invoiced fail. The id alone is
  // enough in the condition, since the loop above matched each one to the organization and buyer.
  LEDGORA_TRY(
      auto mark,
      r.db.prepare(
          "UPDATE ledger_entries SET invoice_id = ?1, version = version + 1 WHERE id = ?2"));
  for (int64_t id : sale_ids) {
    mark.reset();
    mark.bind(1, invoice_id).bind(2, id);
    LEDGORA_CHECK(mark.run());
  }
  // Runs after the insert so that the new VAT counts in the buyer's balance. The two names say
  // which request field is blamed for a money or a weight figure out of range.
  LEDGORA_CHECK(refresh_counterparty(r.db, r.caller.org_id, *buyer, {"vatRate", "vatRate"}));
  LEDGORA_CHECK(tx.commit());
  LEDGORA_TRY(auto json, load_invoice(r.db, r.caller.org_id, invoice_id));
  return Reply{201, json, json["version"].get<int64_t>()};
}

// Deletes the invoice but keeps its sales, which become open for invoicing again.
Outcome<Reply> remove(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(auto current,
              r.db.prepare("SELECT version, buyer_id FROM invoices WHERE id = ?1 AND org_id = ?2"));
  current.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_TRY(bool found, current.step());
  if (!found) return invoice_not_found();
  // Without an If-Match version, or with "*", the delete goes ahead whatever the stored version
  // is.
  if (expected && *expected != current.get_int64(0)) return ApiError::precondition_failed();
  // Kept now because the row is gone by the time the buyer is refreshed.
  const int64_t buyer = current.get_int64(1);
  // The sales let go of the invoice before it is deleted, so no entry is left pointing at a
  // missing row.
  LEDGORA_TRY(auto release, r.db.prepare("UPDATE ledger_entries SET invoice_id = NULL, version = "
                                         "version + 1 WHERE invoice_id = ?1 "
                                         "AND org_id = ?2"));
  release.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_CHECK(release.run());
  LEDGORA_TRY(auto del, r.db.prepare("DELETE FROM invoices WHERE id = ?1 AND org_id = ?2"));
  del.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_CHECK(del.run());
  LEDGORA_CHECK(refresh_counterparty(r.db, r.caller.org_id, buyer, {"id", "id"}));
  LEDGORA_CHECK(tx.commit());
  return Reply::no_content();
}

Outcome<Reply> get_one(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto json, load_invoice(r.db, r.caller.org_id, id));
  return Reply{200, json, json["version"].get<int64_t>()};
}

Outcome<Reply> list(Request& r) {
  LEDGORA_TRY(auto page, read_page(r, 50));
  // Left empty it binds as NULL, which makes the buyer condition true for every row.
  std::optional<int64_t> buyer;
  if (auto b = r.query("buyerId")) {
    buyer = parse_id(*b);
    if (!buyer) return ApiError::validation({{"buyerId", "must be a valid id"}});
  }
  // Only the count uses this text. The page query below spells out the same condition, so a change
  // to the filter must be made in both or the totals will not fit the items.
  const std::string where =
      " FROM invoices i WHERE i.org_id = ?1 AND (?2 IS NULL OR i.buyer_id = ?2)";
  LEDGORA_TRY(auto count, r.db.prepare("SELECT count(*)" + where));
  count.bind(1, r.caller.org_id).bind(2, buyer);
  LEDGORA_TRY(bool counted, count.step());
  const int64_t total = counted ? count.get_int64(0) : 0;
  // The id breaks ties between invoices of one date, which keeps rows from moving between pages.
  // Page 2 at size 50 skips 100 rows.
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          std::string("SELECT ") + kColumns +
          " FROM invoices i LEFT JOIN counterparties c ON c.id = i.buyer_id WHERE i.org_id = ?1 "
          "AND (?2 IS NULL OR i.buyer_id = ?2) ORDER BY i.invoice_date DESC, i.id DESC "
          "LIMIT ?3 OFFSET ?4"));
  stmt.bind(1, r.caller.org_id).bind(2, buyer).bind(3, page.size).bind(4, page.offset());
  nlohmann::json items = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    items.push_back(row_json(stmt));
  }
  return Reply{200, page_json(std::move(items), page, total), std::nullopt};
}

}  // namespace

// The single capture in the last two patterns is what path_id reads in get_one and remove.
void add_invoice_routes(Router& router) {
  router.get("/api/v1/invoices", list);
  router.post("/api/v1/invoices", issue);
  router.get(R"(/api/v1/invoices/([^/]+))", get_one);
  router.del(R"(/api/v1/invoices/([^/]+))", remove);
}

}  // namespace ledgora::api
