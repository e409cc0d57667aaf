/*
 * Writes ledger entries and keeps the figures derived from them in step: running totals per
 * product, and balance and custody per customer. Insert, update and delete run their row change
 * inside track_entry_write, move the product totals by the entry's signed share, and net the
 * customer side in CounterpartyChanges. refresh_counterparty instead rebuilds one customer's
 * figures from the full history. Nothing here opens a transaction, and a range refusal can come
 * after the row is written, so the caller must hold one and must not commit it after an error.
 */
#include "api/entry_store.h"

#include <map>
#include <utility>

#include "api/analytics_totals.h"
#include "api/calendar.h"
#include "api/validation.h"
#include "api/wide_sum.h"

namespace ledgora::api {

// entry_row_json reads these by position, 0 to 16, so a column added or moved here must be changed
// there too. The query has to alias ledger_entries as e and counterparties as c.
const char* const kEntryColumns =
    "e.id, e.type, e.version, e.entry_date, e.counterparty_id, c.display_name, e.product_id, "
    "e.gross_weight, e.yield_rate, e.payable_weight, e.unit_price, e.amount, e.base_yield_rate, "
    "e.voucher_no, e.notes, e.invoice_id, e.created_at";

namespace {

// Ids go out as strings, which keeps 64-bit values exact for clients that read JSON numbers as
// doubles. NULL becomes JSON null.
nlohmann::json opt_id(const db::Statement& s, int col) {
  if (s.is_null(col)) return nullptr;
  return std::to_string(s.get_int64(col));
}

nlohmann::json opt_text(const db::Statement& s, int col) {
  if (s.is_null(col)) return nullptr;
  return s.get_string(col);
}

// Binds the ten parameters that the INSERT and the UPDATE share, so both must name all of them.
// Type and product are missing because the UPDATE does not set them; the INSERT binds those
// itself.
void bind_fields(db::Statement& s, const EntryFields& e) {
  s.bind(":date", e.entry_date)
      .bind(":cp", e.counterparty_id)
      .bind(":gross", e.gross_weight)
      .bind(":yield", e.yield_rate)
      .bind(":payable", e.payable_weight)
      .bind(":price", e.unit_price)
      .bind(":amount", e.amount)
      .bind(":base", e.base_yield_rate)
      .bind(":voucher", e.voucher_no)
      .bind(":notes", e.notes);
}

// Refuses totals past kMaxFigure. They only grow by an entry's share, itself
// at most kMaxFigure, so the sum SQLite has just stored did not overflow.
Check check_product_totals(db::Database& db, int64_t product, const Blame& blame) {
  // Reads the totals back after they were stored, so a refusal here relies on the caller
  // abandoning the transaction.
  LEDGORA_TRY(auto stmt,
              db.prepare("SELECT deposited, purchased, purchased_amount, sold FROM product_totals "
                         "WHERE product_id = ?1"));
  stmt.bind(1, product);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return done();
  // Columns 0, 1 and 3 are weights and column 2 is money, so each refusal is blamed on the
  // matching input.
  for (int col : {0, 1, 3}) LEDGORA_CHECK(checked_figure(stmt.get_int64(col), blame.weight));
  LEDGORA_CHECK(checked_figure(stmt.get_int64(2), blame.money));
  return done();
}

// Adds (sign = 1) or takes back (sign = -1) an entry's share of its product's
// running totals, in the caller's transaction. Shares are never negative, so
// only adding needs the range check.
Check adjust_product_totals(db::Database& db, const std::string& org, const EntryFields& e,
                            int sign, const Blame& blame) {
  if (!e.product_id) return done();
  // A payable weight of 104 counts as 104 when added and as -104 when taken back.
  const int64_t kg = sign * e.payable_weight.value_or(0);
  int64_t deposited = 0, purchased = 0, amount = 0, sold = 0;
  if (e.type == "deposit") deposited = kg;
  if (e.type == "purchase") {
    purchased = kg;
    amount = sign * e.amount.value_or(0);
  }
  if (e.type == "sale") sold = kg;
  // The first entry of a product creates its row and later ones add to it. With 500 deposited, a
  // new deposit of 100 makes 600, and the other three totals gain 0.
  LEDGORA_TRY(
      auto stmt,
      db.prepare(
          "INSERT INTO product_totals(product_id, org_id, deposited, purchased, purchased_amount, "
          "sold) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(product_id) DO UPDATE SET "
          "deposited = deposited + excluded.deposited, purchased = purchased + excluded.purchased, "
          "purchased_amount = purchased_amount + excluded.purchased_amount, sold = sold + "
          "excluded.sold"));
  stmt.bind(1, *e.product_id)
      .bind(2, org)
      .bind(3, deposited)
      .bind(4, purchased)
      .bind(5, amount)
      .bind(6, sold);
  LEDGORA_CHECK(stmt.run());
  // Skipping the check here lets update_entry take the old share off and then add the new one,
  // with only the end figure checked.
  if (sign < 0) return done();
  return check_product_totals(db, *e.product_id, blame);
}

// What one write changes in its customers' balances and custody: each
// entry's share taken back (sign = -1) or added (sign = 1), netted per
// customer before anything is stored, so an edit is checked on where it
// ends, not on the step between.
class CounterpartyChanges {
 public:
  // Can be called several times before store. Replacing a purchase of 400 by one of 450 adds -400
  // and then 450, leaving a change of 50. An entry without a customer, such as a sale without a
  // buyer, changes nothing.
  void add(const EntryFields& e, int sign) {
    if (!e.counterparty_id) return;
    const int64_t cp = *e.counterparty_id;
    const int64_t money = sign * e.amount.value_or(0);
    // A positive balance is money owed to the customer: a purchase of 400 followed by a payout of
    // 150 leaves 250. Sales and payouts push it down, below zero when the customer owes.
    // refresh_counterparty repeats these signs in SQL, and the two must agree.
    if (e.type == "purchase" || e.type == "collection") balance_[cp] += money;
    if (e.type == "sale" || e.type == "payout") balance_[cp] -= money;
    if ((e.type == "deposit" || e.type == "purchase") && e.product_id) {
      const int64_t kg = sign * e.payable_weight.value_or(0);
      // Deposits raise custody and purchases lower it, so buying more than was deposited makes it
      // negative.
      custody_[{cp, *e.product_id}] += e.type == "deposit" ? kg : -kg;
    }
  }

  // Stores the changed figures, refusing any past kMaxFigure. A change is at
  // most two shares, so stored figure + change cannot overflow.
  Check store(db::Database& db, const std::string& org, const Blame& blame) const {
    for (const auto& [cp, change] : balance_) {
      // An edit that touches only the notes or the date nets to zero and needs no read or write.
      if (change == 0) continue;
      LEDGORA_TRY(auto read,
                  db.prepare("SELECT balance FROM counterparties WHERE id = ?1 AND org_id = ?2"));
      read.bind(1, cp).bind(2, org);
      LEDGORA_TRY(bool found, read.step());
      if (!found) continue;
      // The change is applied to the stored balance, so the invoice VAT that refresh_counterparty
      // subtracts stays included in it.
      LEDGORA_TRY(int64_t balance, checked_figure(Wide{read.get_int64(0)} + change, blame.money));
      LEDGORA_TRY(
          auto put,
          db.prepare("UPDATE counterparties SET balance = ?3 WHERE id = ?1 AND org_id = ?2"));
      put.bind(1, cp).bind(2, org).bind(3, balance);
      LEDGORA_CHECK(put.run());
    }
    for (const auto& [key, change] : custody_) {
      if (change == 0) continue;
      LEDGORA_TRY(
          auto read,
          db.prepare(
              "SELECT deposit_kg FROM custody WHERE counterparty_id = ?1 AND product_id = ?2"));
      read.bind(1, key.first).bind(2, key.second);
      LEDGORA_TRY(bool found, read.step());
      // No row means zero custody.
      const Wide before = found ? read.get_int64(0) : 0;
      LEDGORA_TRY(int64_t kg, checked_figure(before + change, blame.weight));
      // A customer without custody of a product has no row for it.
      LEDGORA_TRY(
          auto put,
          db.prepare(kg == 0
                         ? "DELETE FROM custody WHERE counterparty_id = ?1 AND product_id = ?2"
                         : "INSERT OR REPLACE INTO custody(counterparty_id, product_id, org_id, "
                           "deposit_kg) VALUES(?1, ?2, ?3, ?4)"));
      put.bind(1, key.first).bind(2, key.second);
      // The DELETE has only the first two parameters; the last two exist in the INSERT alone.
      if (kg != 0) put.bind(3, org).bind(4, kg);
      LEDGORA_CHECK(put.run());
    }
    return done();
  }

 private:
  std::map<int64_t, int64_t> balance_;
  // Keyed by customer and product, in that order.
  std::map<std::pair<int64_t, int64_t>, int64_t> custody_;
};

}  // namespace

// The statement must stand on a row selected with kEntryColumns, in that order.
nlohmann::json entry_row_json(const db::Statement& s) {
  auto opt_dec = [&](int col) { return decimal_json(s.get_optional_int64(col)); };
  return {{"id", std::to_string(s.get_int64(0))},
          {"type", s.get_string(1)},
          {"version", s.get_int64(2)},
          {"entryDate", s.get_string(3)},
          {"counterpartyId", opt_id(s, 4)},
          {"counterpartyName", opt_text(s, 5)},
          {"productId", opt_id(s, 6)},
          {"grossWeightKg", opt_dec(7)},
          {"yieldRate", opt_dec(8)},
          {"payableWeightKg", opt_dec(9)},
          {"unitPrice", opt_dec(10)},
          {"amount", opt_dec(11)},
          {"baseYieldRate", opt_dec(12)},
          {"voucherNo", opt_text(s, 13)},
          {"notes", opt_text(s, 14)},
          {"invoiceId", opt_id(s, 15)},
          {"createdAt", format_instant(s.get_int64(16))}};
}

// Returns the new entry's id. The null before &e tells track_entry_write that there is no earlier
// state; delete_entry passes null on the other side.
Outcome<int64_t> insert_entry(db::Database& db, const std::string& org, const EntryFields& e,
                              const Blame& blame) {
  int64_t id = 0;
  LEDGORA_CHECK(track_entry_write(db, org, nullptr, &e, [&]() -> Check {
    LEDGORA_TRY(
        auto stmt,
        db.prepare(
            "INSERT INTO ledger_entries(org_id, type, entry_date, counterparty_id, product_id, "
            "gross_weight, yield_rate, payable_weight, unit_price, amount, base_yield_rate, "
            "voucher_no, notes, created_at) VALUES(:org, :type, :date, :cp, :product, :gross, "
            ":yield, :payable, :price, :amount, :base, :voucher, :notes, :created)"));
    stmt.bind(":org", org)
        .bind(":type", e.type)
        .bind(":product", e.product_id)
        .bind(":created", now_ms());
    bind_fields(stmt, e);
    LEDGORA_CHECK(stmt.run());
    // Read straight after the INSERT, because a later insert on the same connection, such as those
    // for totals or custody, can replace the value.
    id = db.last_insert_rowid();
    return done();
  }));
  LEDGORA_CHECK(adjust_product_totals(db, org, e, 1, blame));
  CounterpartyChanges changes;
  changes.add(e, 1);
  LEDGORA_CHECK(changes.store(db, org, blame));
  return id;
}

Check update_entry(db::Database& db, const std::string& org, int64_t id, const EntryFields& e,
                   const Blame& blame) {
  // The stored entry is needed first, since its old shares can no longer be worked out once the
  // row is overwritten. A missing entry ends the update here.
  LEDGORA_TRY(auto old, find_entry(db, org, id));
  // Old share off before the new one goes on: in the other order the range check would see both at
  // once and could refuse a valid edit.
  LEDGORA_CHECK(adjust_product_totals(db, org, old.fields, -1, blame));
  LEDGORA_CHECK(adjust_product_totals(db, org, e, 1, blame));
  // Type and product stay as stored.
  EntryFields after = e;
  // The UPDATE does not write these two columns, so the tracking and the customer figures must use
  // the stored values to match the row as it will stand.
  after.type = old.fields.type;
  after.product_id = old.fields.product_id;
  LEDGORA_CHECK(track_entry_write(db, org, &old.fields, &after, [&]() -> Check {
    LEDGORA_TRY(
        auto stmt,
        db.prepare("UPDATE ledger_entries SET entry_date = :date, counterparty_id = :cp, "
                   "gross_weight = :gross, yield_rate = :yield, payable_weight = :payable, "
                   "unit_price = :price, amount = :amount, base_yield_rate = :base, voucher_no = "
                   ":voucher, "
                   "notes = :notes, version = version + 1 WHERE id = :id AND org_id = :org"));
    // Each edit raises the version by one, but the statement does not compare it, so a check
    // against a stale version has to happen before this call.
    stmt.bind(":id", id).bind(":org", org);
    bind_fields(stmt, e);
    return lift(stmt.run());
  }));
  CounterpartyChanges changes;
  // Also covers a change of customer: the old one loses the share and the new one gains it, each
  // checked on its own final figure.
  changes.add(old.fields, -1);
  changes.add(after, 1);
  return changes.store(db, org, blame);
}

Check delete_entry(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(auto old, find_entry(db, org, id));
  // The blame can stay empty because taking a share back skips the range check that would use it.
  LEDGORA_CHECK(adjust_product_totals(db, org, old.fields, -1, {}));
  LEDGORA_CHECK(track_entry_write(db, org, &old.fields, nullptr, [&]() -> Check {
    LEDGORA_TRY(auto stmt, db.prepare("DELETE FROM ledger_entries WHERE id = ?1 AND org_id = ?2"));
    stmt.bind(1, id).bind(2, org);
    return lift(stmt.run());
  }));
  // Taking an entry away can leave the rest past the range (a sale that
  // offset purchases); the refusal names the entry.
  CounterpartyChanges changes;
  changes.add(old.fields, -1);
  return changes.store(db, org, {"id", "id"});
}

// Matching on the organization as well makes another organization's entry look the same as one
// that does not exist.
Outcome<StoredEntry> find_entry(db::Database& db, const std::string& org, int64_t id) {
  // This column order is its own, not that of kEntryColumns: the invoice id is at 2 here and at 15
  // there.
  LEDGORA_TRY(
      auto s,
      db.prepare("SELECT id, version, invoice_id, type, entry_date, counterparty_id, product_id, "
                 "gross_weight, yield_rate, payable_weight, unit_price, amount, base_yield_rate, "
                 "voucher_no, "
                 "notes FROM ledger_entries WHERE id = ?1 AND org_id = ?2"));
  s.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, s.step());
  if (!found) return ApiError::not_found("LEDGER_ENTRY_NOT_FOUND", "Ledger entry not found");
  StoredEntry out;
  out.id = s.get_int64(0);
  out.version = s.get_int64(1);
  out.invoice_id = s.get_optional_int64(2);
  auto& f = out.fields;
  f.type = s.get_string(3);
  f.entry_date = s.get_string(4);
  f.counterparty_id = s.get_optional_int64(5);
  f.product_id = s.get_optional_int64(6);
  f.gross_weight = s.get_optional_int64(7);
  f.yield_rate = s.get_optional_int64(8);
  f.payable_weight = s.get_optional_int64(9);
  f.unit_price = s.get_optional_int64(10);
  f.amount = s.get_optional_int64(11);
  f.base_yield_rate = s.get_optional_int64(12);
  f.voucher_no = s.get_optional_string(13);
  f.notes = s.get_optional_string(14);
  return out;
}

Outcome<nlohmann::json> entry_json(db::Database& db, const std::string& org, int64_t id) {
  // The LEFT JOIN keeps entries that have no customer; their name comes out as null.
  LEDGORA_TRY(auto stmt, db.prepare(std::string("SELECT ") + kEntryColumns +
                                    " FROM ledger_entries e LEFT JOIN counterparties c ON "
                                    "c.id = e.counterparty_id WHERE e.id = ?1 AND e.org_id = ?2"));
  stmt.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return ApiError::not_found("LEDGER_ENTRY_NOT_FOUND", "Ledger entry not found");
  return entry_row_json(stmt);
}

// Replaces the customer's stored balance and custody with figures summed afresh, whatever was
// stored before. The result must equal what CounterpartyChanges reaches step by step, apart from
// VAT, which only this function brings in.
Check refresh_counterparty(db::Database& db, const std::string& org, int64_t cp,
                           const Blame& blame) {
  // The sums run over the whole history, whose terms may pass 2^63 in total
  // even while every balance along the way stayed in range.
  LEDGORA_TRY(
      auto entries,
      db.prepare(
          "SELECT wide_sum(CASE type WHEN 'purchase' THEN amount WHEN 'collection' THEN amount "
          "  WHEN 'sale' THEN -amount WHEN 'payout' THEN -amount ELSE 0 END) "
          "FROM ledger_entries INDEXED BY ledger_by_counterparty "
          "WHERE org_id = ?1 AND counterparty_id = ?2"));
  entries.bind(1, org).bind(2, cp);
  // An aggregate without GROUP BY yields one row even when no entry matches, so the returned flag
  // is not looked at.
  LEDGORA_CHECK(entries.step());
  LEDGORA_TRY(
      auto vat,
      db.prepare("SELECT wide_sum(vat_amount) FROM invoices WHERE org_id = ?1 AND buyer_id = ?2"));
  vat.bind(1, org).bind(2, cp);
  LEDGORA_CHECK(vat.step());
  // VAT adds to what a buyer owes, so it is subtracted. A sale of 1000 with VAT of 10 and a
  // collection of 600 gives -1000 + 600 - 10 = -410. The subtraction is done on the wide sums, and
  // only the final balance has to be in range.
  LEDGORA_TRY(int64_t balance,
              checked_figure(get_wide_sum(entries, 0) - get_wide_sum(vat, 0), blame.money));
  LEDGORA_TRY(auto store,
              db.prepare("UPDATE counterparties SET balance = ?3 WHERE id = ?2 AND org_id = ?1"));
  store.bind(1, org).bind(2, cp).bind(3, balance);
  LEDGORA_CHECK(store.run());

  // All rows go first because the loop below inserts only non-zero custody; a product that has
  // dropped to zero would otherwise keep its old row.
  LEDGORA_TRY(auto clear, db.prepare("DELETE FROM custody WHERE counterparty_id = ?1"));
  clear.bind(1, cp);
  LEDGORA_CHECK(clear.run());
  LEDGORA_TRY(
      auto custody,
      db.prepare(
          "SELECT product_id, "
          "  wide_sum(CASE type WHEN 'deposit' THEN payable_weight ELSE -payable_weight END) "
          // Without the hint the planner may walk the product index to save the
          // GROUP BY sort, which scans the whole organization on every write.
          "FROM ledger_entries INDEXED BY ledger_by_counterparty "
          "WHERE org_id = ?1 AND counterparty_id = ?2 "
          "  AND type IN ('deposit', 'purchase') GROUP BY product_id"));
  custody.bind(1, org).bind(2, cp);
  LEDGORA_TRY(auto insert, db.prepare("INSERT INTO custody(counterparty_id, product_id, org_id, "
                                      "deposit_kg) VALUES(?1, ?2, ?3, ?4)"));
  while (true) {
    // One row per product. The loop reads ledger_entries and writes to custody, so its inserts do
    // not disturb the running query.
    LEDGORA_TRY(bool row, custody.step());
    if (!row) break;
    LEDGORA_TRY(int64_t kg, checked_figure(get_wide_sum(custody, 1), blame.weight));
    // Keeps the same rule as CounterpartyChanges::store: zero custody has no row.
    if (kg == 0) continue;
    // SQLite refuses new bindings on a statement that has run and was not reset.
    insert.reset();
    insert.bind(1, cp).bind(2, custody.get_int64(0)).bind(3, org).bind(4, kg);
    LEDGORA_CHECK(insert.run());
  }
  return done();
}

}  // namespace ledgora::api
