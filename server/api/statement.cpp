#include "api/statement.h"

#include <map>

#include "api/counterparties.h"
#include "api/entry_store.h"
#include "api/validation.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

struct Line {
  std::string date;
  int64_t created_at = 0;
  int64_t order = 0;  // tie-break: entry or invoice id
  nlohmann::json json;
  std::optional<int64_t> product_id;
  int64_t weight_delta = 0;
  bool has_weight_delta = false;
  std::optional<int64_t> balance_delta;
};

// Balance and custody per product accumulated before `from`.
struct Opening {
  int64_t balance = 0;
  std::map<int64_t, int64_t> custody;
};

Outcome<Opening> opening(db::Database& db, const std::string& org, int64_t cp,
                         const std::string& from) {
  Opening o;
  LEDGORA_TRY(auto entries, db.prepare(
      "SELECT product_id, "
      " SUM(CASE type WHEN 'purchase' THEN amount WHEN 'collection' THEN amount "
      "   WHEN 'sale' THEN -amount WHEN 'payout' THEN -amount ELSE 0 END), "
      " SUM(CASE type WHEN 'deposit' THEN payable_weight WHEN 'purchase' THEN -payable_weight "
      "   ELSE 0 END) "
      "FROM ledger_entries INDEXED BY ledger_by_counterparty "
      "WHERE org_id = ?1 AND counterparty_id = ?2 AND entry_date < ?3 GROUP BY product_id"));
  entries.bind(1, org).bind(2, cp).bind(3, from);
  while (true) {
    LEDGORA_TRY(bool row, entries.step());
    if (!row) break;
    o.balance += entries.get_int64(1);
    if (!entries.is_null(0)) o.custody[entries.get_int64(0)] += entries.get_int64(2);
  }
  LEDGORA_TRY(auto vat, db.prepare(
      "SELECT COALESCE(SUM(vat_amount), 0) FROM invoices WHERE org_id = ?1 AND buyer_id = ?2 "
      "AND invoice_date < ?3"));
  vat.bind(1, org).bind(2, cp).bind(3, from);
  LEDGORA_TRY(bool has, vat.step());
  if (has) o.balance -= vat.get_int64(0);
  return o;
}

Outcome<Reply> statement(Request& r) {
  LEDGORA_TRY(int64_t cp, r.path_id());
  LEDGORA_TRY(auto range, read_day_range(r));
  // One snapshot for the opening sums and the lines.
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db, db::Transaction::Mode::kDeferred));
  LEDGORA_CHECK(require_counterparty(r.db, r.caller.org_id, cp));
  const std::string from = range.from ? range.from->to_string() : "";
  const std::string to = range.to ? range.to->to_string() : "9999-12-31";
  Opening open;
  if (range.from) {
    LEDGORA_TRY(open, opening(r.db, r.caller.org_id, cp, from));
  }

  std::vector<Line> lines;
  LEDGORA_TRY(auto entries, r.db.prepare(
      std::string("SELECT ") + kEntryColumns +
      " FROM ledger_entries e LEFT JOIN counterparties c ON c.id = e.counterparty_id "
      "WHERE e.org_id = ?1 AND e.counterparty_id = ?2 AND e.entry_date >= ?3 "
      "AND e.entry_date <= ?4 ORDER BY e.entry_date, e.id"));
  entries.bind(1, r.caller.org_id).bind(2, cp).bind(3, from).bind(4, to);
  while (true) {
    LEDGORA_TRY(bool row, entries.step());
    if (!row) break;
    Line l;
    l.json = entry_row_json(entries);
    l.date = entries.get_string(3);
    l.created_at = entries.get_int64(16);
    l.order = entries.get_int64(0);
    l.product_id = entries.get_optional_int64(6);
    const std::string type = entries.get_string(1);
    const auto payable = entries.get_optional_int64(9);
    const auto amount = entries.get_optional_int64(11);
    const auto gross = entries.get_optional_int64(7);
    if (type == "deposit") {
      l.weight_delta = payable.value_or(0);
      l.has_weight_delta = true;
    } else if (type == "purchase") {
      l.weight_delta = -payable.value_or(0);
      l.has_weight_delta = true;
    }
    if (type == "purchase" || type == "collection") l.balance_delta = amount.value_or(0);
    if (type == "sale" || type == "payout") l.balance_delta = -amount.value_or(0);
    l.json["yieldAdjustmentKg"] =
        gross && payable && (type == "deposit" || type == "sale") ? decimal_json(*payable - *gross)
                                                                   : nlohmann::json(nullptr);
    lines.push_back(std::move(l));
  }

  LEDGORA_TRY(auto invoices, r.db.prepare(
      "SELECT id, invoice_no, invoice_date, vat_rate, vat_amount, notes, created_at, version "
      "FROM invoices WHERE org_id = ?1 AND buyer_id = ?2 AND invoice_date >= ?3 "
      "AND invoice_date <= ?4"));
  invoices.bind(1, r.caller.org_id).bind(2, cp).bind(3, from).bind(4, to);
  while (true) {
    LEDGORA_TRY(bool row, invoices.step());
    if (!row) break;
    Line l;
    const std::string id = std::to_string(invoices.get_int64(0));
    l.date = invoices.get_string(2);
    l.created_at = invoices.get_int64(6);
    l.order = invoices.get_int64(0);
    l.balance_delta = -invoices.get_int64(4);
    l.json = {{"id", id},
              {"type", "invoice"},
              {"version", invoices.get_int64(7)},
              {"entryDate", l.date},
              {"counterpartyId", std::to_string(cp)},
              {"productId", nullptr},
              {"grossWeightKg", nullptr},
              {"yieldRate", nullptr},
              {"payableWeightKg", nullptr},
              {"unitPrice", decimal_json(invoices.get_int64(3))},
              {"amount", decimal_json(invoices.get_int64(4))},
              {"baseYieldRate", nullptr},
              {"voucherNo", invoices.get_string(1)},
              {"notes", invoices.is_null(5) ? nlohmann::json(nullptr)
                                            : nlohmann::json(invoices.get_string(5))},
              {"invoiceId", id},
              {"yieldAdjustmentKg", nullptr}};
    lines.push_back(std::move(l));
  }
  LEDGORA_CHECK(tx.commit());

  // Within a day, in the order things were recorded.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.created_at != b.created_at) return a.created_at < b.created_at;
    return a.order < b.order;
  });

  int64_t balance = open.balance;
  auto custody = open.custody;
  nlohmann::json out = nlohmann::json::array();
  for (auto& l : lines) {
    if (l.balance_delta) balance += *l.balance_delta;
    l.json["balanceDelta"] = decimal_json(l.balance_delta);
    l.json["runningBalance"] = decimal_json(balance);
    l.json["weightDeltaKg"] =
        l.has_weight_delta ? decimal_json(l.weight_delta) : nlohmann::json(nullptr);
    if (l.product_id) {
      int64_t& kg = custody[*l.product_id];
      kg += l.weight_delta;
      l.json["runningDepositKg"] = decimal_json(kg);
    } else {
      l.json["runningDepositKg"] = nullptr;
    }
    out.push_back(std::move(l.json));
  }
  return Reply{200, std::move(out), std::nullopt};
}

}  // namespace

void add_statement_routes(Router& router) {
  router.get(R"(/api/v1/counterparties/([^/]+)/statement)", statement);
}

}  // namespace ledgora::api
