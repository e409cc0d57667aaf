// Storage of ledger entries and of the running figures derived from them.
//
// insert/update/delete_entry also keep the product's running totals (kg in,
// bought, sold; purchase amounts), the customers' balances and custody per
// product, and the analytics' day totals (analytics_totals.h) by adding and
// taking back each entry's share in the same transaction, so a write costs
// the same however long the customer's history is. Callers hold a write
// transaction.
//
// No stored figure may pass kMaxFigure: a write that would take a running
// figure there is refused (VALIDATION_FAILED naming the request field the
// caller blames) and the caller's transaction is left to roll back.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/api_error.h"
#include "db/database.h"

namespace ledgora::api {

// One entry's stored columns, in integer hundredths.
struct EntryFields {
  std::string type;
  std::string entry_date;
  std::optional<int64_t> counterparty_id, product_id;
  std::optional<int64_t> gross_weight, yield_rate, payable_weight, unit_price, amount,
      base_yield_rate;
  std::optional<std::string> voucher_no, notes;
};

struct StoredEntry {
  int64_t id = 0;
  int64_t version = 0;
  std::optional<int64_t> invoice_id;
  EntryFields fields;
};

// The request fields a refusal names when a write would take a running figure
// past kMaxFigure: one for money (balances, purchase amounts), one for
// kilograms (custody, stock).
struct Blame {
  std::string money;
  std::string weight;
};

Outcome<int64_t> insert_entry(db::Database& db, const std::string& org, const EntryFields& e,
                              const Blame& blame);
// Overwrites the changeable columns and bumps the version.
Check update_entry(db::Database& db, const std::string& org, int64_t id, const EntryFields& e,
                   const Blame& blame);
Check delete_entry(db::Database& db, const std::string& org, int64_t id);

// The entry of `org` with this id, or LEDGER_ENTRY_NOT_FOUND.
Outcome<StoredEntry> find_entry(db::Database& db, const std::string& org, int64_t id);

// The entry as the API returns it (LedgerEntry, with counterpartyName).
Outcome<nlohmann::json> entry_json(db::Database& db, const std::string& org, int64_t id);

// Recomputes balance and custody of one counterparty from all its entries and
// invoices (after an invoice changes its VAT, or to build a fixture).
Check refresh_counterparty(db::Database& db, const std::string& org, int64_t counterparty_id,
                           const Blame& blame);

// Shared SELECT list and row mapping for entry queries (alias e, joined c).
extern const char* const kEntryColumns;
nlohmann::json entry_row_json(const db::Statement& s);

}  // namespace ledgora::api
