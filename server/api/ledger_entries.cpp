/*
 * Records, changes, deletes and lists the ledger entries of an organization. Each write reads its
 * whole body through a BodyReader, refuses all field errors at finish(), and only then opens a
 * transaction to check the counterparty and product, derive weight, price and amount, and store
 * the entry. The order matters, because finish() is what makes the required optionals fit to
 * dereference, and an amount needs the payable weight and price first. Replies with an entry are
 * read back after the commit. An entry that belongs to an invoice can be neither changed nor
 * deleted.
 */
#include "api/ledger_entries.h"

#include "api/calendar.h"
#include "api/counterparties.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "api/products.h"
#include "api/validation.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

constexpr size_t kVoucherLength = 50;
constexpr size_t kNotesLength = 1000;

// Fields every kind carries.
void read_common(BodyReader& r, EntryFields& e) {
  // A missing or malformed day is remembered by the reader and refused at finish(), so it is
  // simply skipped here.
  auto day = r.day("entryDate", true);
  if (day) e.entry_date = day->to_string();
  // Assigned outright, so an update that leaves out the voucher number or notes does not keep the
  // stored ones.
  e.voucher_no = r.text("voucherNo", kVoucherLength);
  e.notes = r.text("notes", kNotesLength);
}

ApiError no_base_yield() {
  return ApiError::on_field(422, "PRODUCT_HAS_NO_BASE_YIELD", "The product has no base yield",
                            "yieldRate");
}

ApiError sale_invoiced() {
  return ApiError::on_field(409, "SALE_INVOICED", "The sale belongs to an invoice", "invoiceId");
}

// Which request field a figure out of range is blamed on, per kind: money
// comes from the price (or the amount typed), kilograms from the weight typed.
Blame blame_for(const std::string& type, bool direct = false) {
  // The first name is blamed for money, the second for kilograms. Payouts and collections have
  // only an amount.
  if (type == "payout" || type == "collection") return {"amount", "amount"};
  if (type == "deposit") return {"grossWeightKg", "grossWeightKg"};
  // A direct purchase has no payableWeightKg in its body, so it falls through to the gross weight
  // below.
  if (type == "purchase" && !direct) return {"unitPrice", "payableWeightKg"};
  return {"unitPrice", "grossWeightKg"};
}

// Payable weight of a weighed lot; `base` is the base yield that applies.
Outcome<int64_t> weigh(int64_t gross, std::optional<int64_t> yield, std::optional<int64_t> base) {
  // Without a measured yield the lot is paid at its full gross weight, even when the product has a
  // base yield. A yield given for a product without one is refused, since there is nothing to
  // compare it with.
  if (!yield) return gross;
  if (!base) return no_base_yield();
  return checked_figure(payable_weight(gross, yield, *base), "grossWeightKg");
}

// Weight and price are both in hundredths, and so is the result: 100.00 kg at 10.00 is 10000 and
// 1000, giving 100000, which is 1,000.00.
Outcome<int64_t> priced_amount(int64_t weight, int64_t unit_price) {
  return checked_figure(amount_for(weight, unit_price), "unitPrice");
}

// The body's price, else the product's market price now.
Outcome<int64_t> price_or_market(db::Database& db, std::optional<int64_t> price, int64_t product) {
  if (price) return *price;
  // The lookup uses the present moment and not the entry's date, so a backdated entry without a
  // price gets today's.
  LEDGORA_TRY(auto market, price_at(db, product, now_ms()));
  if (!market) {
    return ApiError::on_field(422, "MARKET_PRICE_NOT_SET", "The product has no market price",
                              "unitPrice");
  }
  return *market;
}

// Reads the stored row again, so the reply and its version tag show what was really saved.
Outcome<Reply> reply_with_entry(db::Database& db, const std::string& org, int64_t id, int status) {
  LEDGORA_TRY(auto json, entry_json(db, org, id));
  return Reply{status, json, json["version"].get<int64_t>()};
}

// --- record ---------------------------------------------------------------

// A deposit's fields from a deposit (or direct-purchase) body, checked
// against the live counterparty and product.
EntryFields deposit_fields(BodyReader& reader) {
  EntryFields e{.type = "deposit"};
  read_common(reader, e);
  e.counterparty_id = reader.id("counterpartyId", true);
  e.product_id = reader.id("productId", true);
  e.gross_weight = reader.hundredths("grossWeightKg", {.required = true, .positive = true});
  // The limit of 10000 hundredths is a yield of 100 %.
  e.yield_rate = reader.hundredths("yieldRate", {.positive = true, .max_hundredths = 10000});
  return e;
}

// Must run after finish() has passed, because it dereferences the required fields, and inside the
// caller's transaction.
Outcome<EntryFields> complete_deposit(Request& r, EntryFields e) {
  LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *e.counterparty_id));
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, *e.product_id));
  // A copy of the product's base yield is kept on the entry, and later updates calculate with this
  // copy instead of the product's current value.
  e.base_yield_rate = product.base_yield;
  LEDGORA_TRY(e.payable_weight, weigh(*e.gross_weight, e.yield_rate, product.base_yield));
  return e;
}

Outcome<Reply> record_deposit(Request& r) {
  BodyReader reader(r.body);
  auto e = deposit_fields(reader);
  LEDGORA_CHECK(reader.finish());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(e, complete_deposit(r, std::move(e)));
  LEDGORA_TRY(int64_t id, insert_entry(r.db, r.caller.org_id, e, blame_for(e.type)));
  LEDGORA_CHECK(tx.commit());
  return reply_with_entry(r.db, r.caller.org_id, id, 201);
}

// Makes two entries from one body: the goods coming in as a deposit, and their purchase at once.
// Both are stored or neither is.
Outcome<Reply> record_direct_purchase(Request& r) {
  BodyReader reader(r.body);
  auto deposit = deposit_fields(reader);
  auto price = reader.hundredths("unitPrice", {.positive = true});
  LEDGORA_CHECK(reader.finish());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(deposit, complete_deposit(r, std::move(deposit)));
  // Copied after the deposit is complete, so the purchase takes over its date, voucher, notes,
  // parties, base yield and payable weight. The gross weight and measured yield stay on the
  // deposit alone.
  EntryFields purchase = deposit;
  purchase.type = "purchase";
  purchase.gross_weight.reset();
  purchase.yield_rate.reset();
  LEDGORA_TRY(purchase.unit_price, price_or_market(r.db, price, *deposit.product_id));
  LEDGORA_TRY(purchase.amount, priced_amount(*purchase.payable_weight, *purchase.unit_price));
  // Shared by both inserts, so that a refusal names a field the caller really sent.
  const Blame blame = blame_for(purchase.type, true);
  LEDGORA_TRY(int64_t deposit_id, insert_entry(r.db, r.caller.org_id, deposit, blame));
  LEDGORA_TRY(int64_t purchase_id, insert_entry(r.db, r.caller.org_id, purchase, blame));
  LEDGORA_CHECK(tx.commit());
  LEDGORA_TRY(auto deposit_json, entry_json(r.db, r.caller.org_id, deposit_id));
  LEDGORA_TRY(auto purchase_json, entry_json(r.db, r.caller.org_id, purchase_id));
  // Two entries have two versions, so no single version tag can be given.
  return Reply{201, {{"deposit", deposit_json}, {"purchase", purchase_json}}, std::nullopt};
}

Outcome<Reply> record_purchase(Request& r) {
  BodyReader reader(r.body);
  EntryFields e{.type = "purchase"};
  read_common(reader, e);
  e.counterparty_id = reader.id("counterpartyId", true);
  e.product_id = reader.id("productId", true);
  // The payable weight is typed in, not derived from a weighing, so weigh() has no part here. The
  // product's base yield is still recorded.
  e.payable_weight = reader.hundredths("payableWeightKg", {.required = true, .positive = true});
  e.unit_price = reader.hundredths("unitPrice", {.positive = true});
  LEDGORA_CHECK(reader.finish());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *e.counterparty_id));
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, *e.product_id));
  e.base_yield_rate = product.base_yield;
  // A price from the body passes through unchanged; only an empty one is replaced by the market
  // price.
  LEDGORA_TRY(e.unit_price, price_or_market(r.db, e.unit_price, product.id));
  LEDGORA_TRY(e.amount, priced_amount(*e.payable_weight, *e.unit_price));
  LEDGORA_TRY(int64_t id, insert_entry(r.db, r.caller.org_id, e, blame_for(e.type)));
  LEDGORA_CHECK(tx.commit());
  return reply_with_entry(r.db, r.caller.org_id, id, 201);
}

Outcome<Reply> record_sale(Request& r) {
  BodyReader reader(r.body);
  EntryFields e{.type = "sale"};
  read_common(reader, e);
  // Optional for a sale only. One recorded without a counterparty can be given one later through
  // an update.
  e.counterparty_id = reader.id("counterpartyId");
  e.product_id = reader.id("productId", true);
  e.gross_weight = reader.hundredths("grossWeightKg", {.required = true, .positive = true});
  e.yield_rate = reader.hundredths("yieldRate", {.positive = true, .max_hundredths = 10000});
  e.unit_price = reader.hundredths("unitPrice", {.positive = true});
  LEDGORA_CHECK(reader.finish());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  if (e.counterparty_id) {
    LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *e.counterparty_id));
  }
  LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, *e.product_id));
  e.base_yield_rate = product.base_yield;
  // Weight, price and amount are settled in this order, as the amount is calculated on the payable
  // weight and not on the gross.
  LEDGORA_TRY(e.payable_weight, weigh(*e.gross_weight, e.yield_rate, product.base_yield));
  LEDGORA_TRY(e.unit_price, price_or_market(r.db, e.unit_price, product.id));
  LEDGORA_TRY(e.amount, priced_amount(*e.payable_weight, *e.unit_price));
  LEDGORA_TRY(int64_t id, insert_entry(r.db, r.caller.org_id, e, blame_for(e.type)));
  LEDGORA_CHECK(tx.commit());
  return reply_with_entry(r.db, r.caller.org_id, id, 201);
}

// Builds the handler for payouts and collections, which differ only in their type. The closure
// keeps the bare pointer, so the caller must pass text that outlives the router, such as a
// literal.
Handler record_money(const char* type) {
  return [type](Request& r) -> Outcome<Reply> {
    BodyReader reader(r.body);
    EntryFields e{.type = type};
    read_common(reader, e);
    e.counterparty_id = reader.id("counterpartyId", true);
    e.amount = reader.hundredths("amount", {.required = true, .positive = true});
    LEDGORA_CHECK(reader.finish());
    LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
    LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *e.counterparty_id));
    LEDGORA_TRY(int64_t id, insert_entry(r.db, r.caller.org_id, e, blame_for(e.type)));
    LEDGORA_CHECK(tx.commit());
    return reply_with_entry(r.db, r.caller.org_id, id, 201);
  };
}

// --- update ---------------------------------------------------------------

// Applies the body of a `type` update to the stored entry's fields.
Outcome<EntryFields> apply_update(Request& r, const StoredEntry& stored) {
  BodyReader reader(r.body);
  // Starts from the stored values, so whatever is not read below stays as it was: the product for
  // every kind, and the counterparty for all but sales.
  EntryFields e = stored.fields;
  read_common(reader, e);
  const std::string& type = e.type;
  if (type == "deposit" || type == "sale") {
    // These assignments replace the stored values. Leaving out yieldRate therefore removes the old
    // yield, and the payable weight goes back to the gross.
    e.gross_weight = reader.hundredths("grossWeightKg", {.required = true, .positive = true});
    e.yield_rate = reader.hundredths("yieldRate", {.positive = true, .max_hundredths = 10000});
  }
  if (type == "purchase") {
    e.payable_weight = reader.hundredths("payableWeightKg", {.required = true, .positive = true});
  }
  if (type == "purchase" || type == "sale") {
    // An omitted price empties the stored one, and the entry is then repriced at the current
    // market price further down.
    e.unit_price = reader.hundredths("unitPrice", {.positive = true});
  }
  if (type == "payout" || type == "collection") {
    e.amount = reader.hundredths("amount", {.required = true, .positive = true});
  }
  // Leaving this out detaches the sale from its counterparty.
  if (type == "sale") e.counterparty_id = reader.id("counterpartyId");
  LEDGORA_CHECK(reader.finish());

  // Looked up only when it changes, so a sale can still be edited if its existing counterparty
  // would no longer pass the check.
  if (type == "sale" && e.counterparty_id && e.counterparty_id != stored.fields.counterparty_id) {
    LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, *e.counterparty_id));
  }
  if (type == "deposit" || type == "sale") {
    // The base yield applied when the entry was made stays; an entry made
    // without one takes the product's current base yield if a yield is added.
    std::optional<int64_t> base = stored.fields.base_yield_rate;
    // The product is read only when its base yield is needed. If it has none either, weigh()
    // refuses the update.
    if (!base && e.yield_rate) {
      LEDGORA_TRY(auto product, require_product(r.db, r.caller.org_id, *e.product_id));
      base = product.base_yield;
    }
    e.base_yield_rate = base;
    LEDGORA_TRY(e.payable_weight, weigh(*e.gross_weight, e.yield_rate, base));
  }
  // Comes after the weighing above, because a sale's amount depends on the new payable weight.
  if (type == "purchase" || type == "sale") {
    LEDGORA_TRY(e.unit_price, price_or_market(r.db, e.unit_price, *e.product_id));
    LEDGORA_TRY(e.amount, priced_amount(*e.payable_weight, *e.unit_price));
  }
  return e;
}

// Builds the update handler for one kind. As with record_money, the pointer must outlive the
// router.
Handler update_kind(const char* type) {
  return [type](Request& r) -> Outcome<Reply> {
    LEDGORA_TRY(int64_t id, r.path_id());
    LEDGORA_TRY(auto expected, r.if_match());
    LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
    // Read inside the transaction, so the version compared below and the write that follows belong
    // to the same unit of work.
    LEDGORA_TRY(auto stored, find_entry(r.db, r.caller.org_id, id));
    // An entry of another kind is answered as not found, so a sale cannot be changed through the
    // deposits path.
    if (stored.fields.type != type) {
      return ApiError::not_found("LEDGER_ENTRY_NOT_FOUND", "No such entry of this kind");
    }
    // The version is compared before the invoice link. Since invoicing raises a sale's version, a
    // client with an older version gets the precondition error and one without If-Match gets
    // SALE_INVOICED.
    if (expected && *expected != stored.version) return ApiError::precondition_failed();
    if (stored.invoice_id) return sale_invoiced();
    LEDGORA_TRY(auto fields, apply_update(r, stored));
    LEDGORA_CHECK(update_entry(r.db, r.caller.org_id, id, fields, blame_for(type)));
    LEDGORA_CHECK(tx.commit());
    return reply_with_entry(r.db, r.caller.org_id, id, 200);
  };
}

// --- delete, read, journal ---------------------------------------------------

Outcome<Reply> remove(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(auto stored, find_entry(r.db, r.caller.org_id, id));
  if (expected && *expected != stored.version) return ApiError::precondition_failed();
  // The invoice has to be deleted first, which releases its sales.
  if (stored.invoice_id) return sale_invoiced();
  LEDGORA_CHECK(delete_entry(r.db, r.caller.org_id, id));
  LEDGORA_CHECK(tx.commit());
  return Reply::no_content();
}

Outcome<Reply> get_one(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  return reply_with_entry(r.db, r.caller.org_id, id, 200);
}

// The refusal text in journal() lists the same kinds by hand, so a new one has to be added in both
// places.
bool recordable(const std::string& type) {
  return type == "deposit" || type == "purchase" || type == "sale" || type == "payout" ||
         type == "collection";
}

// Lists entries newest first, with optional filters for days, kind and counterparty. The total
// counts all matches, not just the page.
Outcome<Reply> journal(Request& r) {
  LEDGORA_TRY(auto page, read_page(r, 50));
  LEDGORA_TRY(auto range, read_day_range(r));
  auto type = r.query("type");
  std::optional<int64_t> counterparty;
  // Collects the faults so that a bad type and a bad counterparty are reported in one answer.
  std::vector<FieldError> details;
  if (type && !recordable(*type)) {
    details.push_back({"type", "must be one of deposit, purchase, sale, payout, collection"});
  }
  if (auto cp = r.query("counterpartyId")) {
    counterparty = parse_id(*cp);
    if (!counterparty) details.push_back({"counterpartyId", "must be a valid id"});
  }
  if (!details.empty()) return ApiError::validation(std::move(details));
  // Only the filters that are present go into the text (as fixed fragments
  // with bound values), so the planner can walk the matching index in order
  // instead of sorting the whole organization.
  std::string where = " FROM ledger_entries e WHERE e.org_id = :org";
  // Both ends are included: the same day in from and to gives the entries of that day. The
  // comparison is on text, which works because days are written year first at fixed width, as in
  // 2024-09-02.
  if (range.from) where += " AND e.entry_date >= :from";
  if (range.to) where += " AND e.entry_date <= :to";
  if (type) where += " AND e.type = :type";
  if (counterparty) where += " AND e.counterparty_id = :cp";
  // Shared by the count and the page query. Its conditions must mirror those that built the text
  // above, so that each placeholder present gets its value and no absent one is bound.
  auto bind = [&](db::Statement& s) {
    s.bind(":org", r.caller.org_id);
    if (range.from) s.bind(":from", range.from->to_string());
    if (range.to) s.bind(":to", range.to->to_string());
    if (type) s.bind(":type", *type);
    if (counterparty) s.bind(":cp", *counterparty);
  };
  LEDGORA_TRY(auto count, r.db.prepare("SELECT count(*)" + where));
  bind(count);
  LEDGORA_TRY(bool counted, count.step());
  const int64_t total = counted ? count.get_int64(0) : 0;
  // Page the ids first on the narrow index, then join the names for one page.
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(std::string("SELECT ") + kEntryColumns +
                   " FROM ledger_entries e LEFT JOIN counterparties c ON c.id = e.counterparty_id "
                   "WHERE e.id IN (SELECT e.id" +
                   where +
                   " ORDER BY e.entry_date DESC, e.id DESC LIMIT :limit OFFSET :offset) "
                   "ORDER BY e.entry_date DESC, e.id DESC"));
  // The ordering stands twice in the query: the inner one picks which ids make up the page, and
  // the outer one sorts the joined rows, since IN keeps no order. The id settles ties within a
  // day.
  bind(stmt);
  stmt.bind(":limit", page.size).bind(":offset", page.offset());
  nlohmann::json items = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    items.push_back(entry_row_json(stmt));
  }
  return Reply{200, page_json(std::move(items), page, total), std::nullopt};
}

}  // namespace

// Recording and updating have one path per kind, while reading and deleting work on any kind
// through the shared ledger-entries path. The capture in each pattern is the id that path_id
// parses.
void add_ledger_routes(Router& router) {
  router.post("/api/v1/deposits", record_deposit);
  router.post("/api/v1/direct-purchases", record_direct_purchase);
  router.post("/api/v1/purchases", record_purchase);
  router.post("/api/v1/sales", record_sale);
  router.post("/api/v1/payouts", record_money("payout"));
  router.post("/api/v1/collections", record_money("collection"));
  router.put(R"(/api/v1/deposits/([^/]+))", update_kind("deposit"));
  router.put(R"(/api/v1/purchases/([^/]+))", update_kind("purchase"));
  router.put(R"(/api/v1/sales/([^/]+))", update_kind("sale"));
  router.put(R"(/api/v1/payouts/([^/]+))", update_kind("payout"));
  router.put(R"(/api/v1/collections/([^/]+))", update_kind("collection"));
  router.get("/api/v1/ledger-entries", journal);
  router.get(R"(/api/v1/ledger-entries/([^/]+))", get_one);
  router.del(R"(/api/v1/ledger-entries/([^/]+))", remove);
}

}  // namespace ledgora::api
