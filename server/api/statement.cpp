/*
 * Serves a customer's statement as a JSON array with running balance and custody. The handler
 * reads the customer id and day range, then in one read transaction checks the customer, sums what
 * came before `from` and loads the lines within the range. Ledger entries and invoices become the
 * same Line type and are sorted together. A single pass then adds each line's deltas to the
 * opening values, so the sign rules in the opening SQL and in read_lines must stay the same.
 */
#include "api/statement.h"

#include <algorithm>
#include <map>

#include "api/calendar.h"
#include "api/counterparties.h"
#include "api/json_writer.h"
#include "api/validation.h"
#include "api/wide_sum.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// Holds either a ledger entry or an invoice. read_lines fills it by position for ledger entries,
// so the member order must follow the SELECT's column order.
struct Line {
  int64_t id = 0;
  std::string type;
  int64_t version = 0;
  std::string date;
  int64_t created_at = 0;
  std::optional<int64_t> product_id, gross, yield, payable, price, amount, base_yield, invoice_id;
  std::optional<std::string> voucher, notes;
  // Empty means the line has no effect of that kind, which is different from an effect of 0.
  std::optional<int64_t> weight_delta, balance_delta;
};

// Balance and custody per product accumulated before `from`. Running values
// follow the lines in date order, which is not the order they were written
// in, so they are not bounded by the stored figures' range: 128 bits.
struct Opening {
  Wide balance = 0;
  std::map<int64_t, Wide> custody;
};

// Sums strictly before `from`, while read_lines starts at `from` itself, so each entry counts
// once. Dates compare correctly as text because they are written YYYY-MM-DD.
Outcome<Opening> opening(db::Database& db, const std::string& org, int64_t cp,
                         const std::string& from) {
  Opening o;
  // INDEXED BY makes SQLite refuse the query if ledger_by_counterparty is missing or unusable, so
  // dropping or renaming that index breaks statements that have a `from`.
  LEDGORA_TRY(
      auto entries,
      db.prepare(
          "SELECT product_id, "
          " wide_sum(CASE type WHEN 'purchase' THEN amount WHEN 'collection' THEN amount "
          "   WHEN 'sale' THEN -amount WHEN 'payout' THEN -amount ELSE 0 END), "
          " wide_sum(CASE type WHEN 'deposit' THEN payable_weight WHEN 'purchase' THEN "
          "-payable_weight "
          "   ELSE 0 END) "
          "FROM ledger_entries INDEXED BY ledger_by_counterparty "
          "WHERE org_id = ?1 AND counterparty_id = ?2 AND entry_date < ?3 GROUP BY product_id"));
  entries.bind(1, org).bind(2, cp).bind(3, from);
  while (true) {
    LEDGORA_TRY(bool row, entries.step());
    if (!row) break;
    // Every group adds to the balance, including the one with a NULL product_id that holds entries
    // without a product. Only groups with a product add to custody.
    o.balance += get_wide_sum(entries, 1);
    if (!entries.is_null(0)) o.custody[entries.get_int64(0)] += get_wide_sum(entries, 2);
  }
  // Sale amounts exclude VAT, which is stored on the invoice and has to be taken off separately: a
  // sale of 1000 with 10 VAT moves the balance by -1010 in all.
  LEDGORA_TRY(
      auto vat,
      db.prepare("SELECT wide_sum(vat_amount) FROM invoices WHERE org_id = ?1 AND buyer_id = ?2 "
                 "AND invoice_date < ?3"));
  vat.bind(1, org).bind(2, cp).bind(3, from);
  LEDGORA_TRY(bool has, vat.step());
  if (has) o.balance -= get_wide_sum(vat, 0);
  return o;
}

Outcome<std::vector<Line>> read_lines(db::Database& db, const std::string& org, int64_t cp,
                                      const std::string& from, const std::string& to) {
  std::vector<Line> lines;
  LEDGORA_TRY(
      auto e,
      db.prepare(
          "SELECT id, type, version, entry_date, created_at, product_id, gross_weight, yield_rate, "
          "payable_weight, unit_price, amount, base_yield_rate, invoice_id, voucher_no, notes "
          "FROM ledger_entries WHERE org_id = ?1 AND counterparty_id = ?2 AND entry_date >= ?3 "
          "AND entry_date <= ?4 ORDER BY entry_date, id"));
  e.bind(1, org).bind(2, cp).bind(3, from).bind(4, to);
  while (true) {
    LEDGORA_TRY(bool row, e.step());
    if (!row) break;
    Line l{e.get_int64(0),
           e.get_string(1),
           e.get_int64(2),
           e.get_string(3),
           e.get_int64(4),
           e.get_optional_int64(5),
           e.get_optional_int64(6),
           e.get_optional_int64(7),
           e.get_optional_int64(8),
           e.get_optional_int64(9),
           e.get_optional_int64(10),
           e.get_optional_int64(11),
           e.get_optional_int64(12),
           e.get_optional_string(13),
           e.get_optional_string(14),
           std::nullopt,
           std::nullopt};
    // A missing weight or amount counts as 0, so a purchase without an amount still gets a balance
    // delta.
    const int64_t kg = l.payable.value_or(0), money = l.amount.value_or(0);
    // Deposits add to custody and purchases take from it: 1040 in, then 1200 bought, leaves -160.
    // A sale has a payable weight too but gets no weight delta, since it does not touch the
    // customer's custody.
    if (l.type == "deposit") l.weight_delta = kg;
    if (l.type == "purchase") l.weight_delta = -kg;
    // A positive balance is owed to the customer: a purchase of 48000 raises it, and a payout of
    // 30000 brings it down to 18000.
    if (l.type == "purchase" || l.type == "collection") l.balance_delta = money;
    if (l.type == "sale" || l.type == "payout") l.balance_delta = -money;
    lines.push_back(std::move(l));
  }
  LEDGORA_TRY(
      auto i,
      db.prepare(
          "SELECT id, version, invoice_date, created_at, vat_rate, vat_amount, invoice_no, notes "
          "FROM invoices WHERE org_id = ?1 AND buyer_id = ?2 AND invoice_date >= ?3 "
          "AND invoice_date <= ?4"));
  i.bind(1, org).bind(2, cp).bind(3, from).bind(4, to);
  while (true) {
    LEDGORA_TRY(bool row, i.step());
    if (!row) break;
    Line l;
    l.id = i.get_int64(0);
    l.type = "invoice";
    l.version = i.get_int64(1);
    l.date = i.get_string(2);
    l.created_at = i.get_int64(3);
    l.price = i.get_int64(4);  // an invoice line's unit price is its VAT rate
    l.amount = i.get_int64(5);
    l.invoice_id = l.id;
    l.voucher = i.get_string(6);
    l.notes = i.get_optional_string(7);
    // Only the VAT is deducted here; the net amount is already in the sale lines, and using the
    // invoice total would count it twice.
    l.balance_delta = -i.get_int64(5);
    lines.push_back(std::move(l));
  }
  // Within a day, in the order things were recorded.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.created_at != b.created_at) return a.created_at < b.created_at;
    // Entry and invoice ids come from separate tables, so even these can tie. The stable sort then
    // leaves the ledger entry first, because entries were pushed before invoices.
    return a.id < b.id;
  });
  return lines;
}

Outcome<Reply> statement(Request& r) {
  LEDGORA_TRY(int64_t cp, r.path_id());
  LEDGORA_TRY(auto range, read_day_range(r));
  // One snapshot for the opening sums and the lines.
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db, db::Transaction::Mode::kDeferred));
  // Without this check an unknown customer would get an empty statement instead of an error.
  LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, cp));
  const std::string from = range.from ? range.from->to_string() : "";
  // An open end becomes the last four-digit-year date, so read_lines needs no second form of its
  // query.
  const std::string to = range.to ? range.to->to_string() : "9999-12-31";
  Opening open;
  // Without `from` nothing precedes the first line, and both running values start at 0.
  if (range.from) {
    LEDGORA_TRY(open, opening(r.db, r.caller.org_id, cp, from));
  }
  LEDGORA_TRY(auto lines, read_lines(r.db, r.caller.org_id, cp, from, to));
  // The lines and sums are in memory by now, so the transaction need not stay open while the JSON
  // is built.
  LEDGORA_CHECK(tx.commit());

  Wide balance = open.balance;
  auto custody = open.custody;
  JsonWriter w;
  w.begin_array();
  for (const auto& l : lines) {
    if (l.balance_delta) balance += *l.balance_delta;
    std::optional<Wide> running_kg;
    if (l.product_id) {
      // The first line of a product that has no opening custody creates its entry at 0.
      Wide& kg = custody[*l.product_id];
      // A sale adds 0 here, so it still reports the product's current custody.
      kg += l.weight_delta.value_or(0);
      running_kg = kg;
    }
    std::optional<int64_t> adjustment;
    // What the yield added to or took from the weight: 1000 gross credited as 1040 payable gives
    // 40. Purchases are left out even when both weights are present.
    if ((l.type == "deposit" || l.type == "sale") && l.gross && l.payable) {
      adjustment = *l.payable - *l.gross;
    }
    w.begin_object()
        .key("id")
        .id(l.id)
        .key("type")
        .string(l.type)
        .key("version")
        .integer(l.version)
        .key("entryDate")
        .string(l.date)
        .key("counterpartyId")
        .id(cp)
        .key("productId")
        .id(l.product_id)
        .key("grossWeightKg")
        .decimal(l.gross)
        .key("yieldRate")
        .decimal(l.yield)
        .key("payableWeightKg")
        .decimal(l.payable)
        .key("unitPrice")
        .decimal(l.price)
        .key("amount")
        .decimal(l.amount)
        .key("baseYieldRate")
        .decimal(l.base_yield)
        .key("voucherNo")
        .string(l.voucher)
        .key("notes")
        .string(l.notes)
        .key("invoiceId")
        .id(l.invoice_id)
        .key("createdAt")
        .string(format_instant(l.created_at))
        .key("yieldAdjustmentKg")
        .decimal(adjustment)
        .key("weightDeltaKg")
        .decimal(l.weight_delta)
        .key("runningDepositKg")
        .decimal(running_kg)
        .key("balanceDelta")
        .decimal(l.balance_delta)
        .key("runningBalance")
        .decimal(balance)
        .end_object();
  }
  w.end_array();
  Reply reply;
  // The array is already serialized text, so it goes into the reply as raw data.
  reply.raw_data = w.take();
  return reply;
}

}  // namespace

void add_statement_routes(Router& router) {
  // The capture group is the id segment that the handler reads through path_id().
  router.get(R"(/api/v1/counterparties/([^/]+)/statement)", statement);
}

}  // namespace ledgora::api
