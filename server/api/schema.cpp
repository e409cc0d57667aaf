// The backend API's tables. Money is stored in kuruş, weights in centi-kg,
// percentages in hundredths of a percent, all as INTEGER; every row carries
// the organization it belongs to and every query filters by it.
#include "api/analytics_totals.h"
#include "api/api.h"
#include "api/counterparty_keys.h"

namespace ledgora::api {

namespace {

// Step 1. Never edit a shipped step; append new ones.
constexpr const char* kInitial = R"sql(
CREATE TABLE counterparties (
  id INTEGER PRIMARY KEY,
  org_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('person', 'company')),
  first_name TEXT, last_name TEXT, company_name TEXT,
  tax_number TEXT, tax_office TEXT, phone TEXT, national_id TEXT,
  address TEXT, notes TEXT,
  display_name TEXT NOT NULL,
  search_text TEXT NOT NULL,
  sort_last TEXT NOT NULL,
  sort_first TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  deleted INTEGER NOT NULL DEFAULT 0,
  -- Running figures, recomputed from the entries inside every write.
  balance INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX counterparties_national_id ON counterparties(org_id, national_id)
  WHERE national_id IS NOT NULL AND deleted = 0;
CREATE INDEX counterparties_by_last ON counterparties(org_id, deleted, sort_last, sort_first, id);
CREATE INDEX counterparties_by_first ON counterparties(org_id, deleted, sort_first, sort_last, id);
CREATE INDEX counterparties_by_created ON counterparties(org_id, deleted, created_at, id);

CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  org_id TEXT NOT NULL,
  name TEXT NOT NULL,
  base_yield INTEGER,
  vat_rate INTEGER,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  deleted INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX products_name ON products(org_id, name) WHERE deleted = 0;

CREATE TABLE market_prices (
  id INTEGER PRIMARY KEY,
  org_id TEXT NOT NULL,
  product_id INTEGER NOT NULL REFERENCES products(id),
  unit_price INTEGER NOT NULL CHECK (unit_price > 0),
  effective_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX market_prices_by_product ON market_prices(product_id, effective_at, id);

CREATE TABLE invoices (
  id INTEGER PRIMARY KEY,
  org_id TEXT NOT NULL,
  buyer_id INTEGER NOT NULL REFERENCES counterparties(id),
  invoice_no TEXT NOT NULL,
  invoice_date TEXT NOT NULL,
  vat_rate INTEGER NOT NULL,
  net_amount INTEGER NOT NULL,
  vat_amount INTEGER NOT NULL,
  total_amount INTEGER NOT NULL,
  notes TEXT,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1
);
CREATE UNIQUE INDEX invoices_no ON invoices(org_id, invoice_no);
CREATE INDEX invoices_by_buyer ON invoices(org_id, buyer_id, invoice_date, id);
CREATE INDEX invoices_by_date ON invoices(org_id, invoice_date, id);

CREATE TABLE ledger_entries (
  id INTEGER PRIMARY KEY,
  org_id TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('deposit', 'purchase', 'sale', 'payout', 'collection')),
  entry_date TEXT NOT NULL,
  counterparty_id INTEGER REFERENCES counterparties(id),
  product_id INTEGER REFERENCES products(id),
  gross_weight INTEGER,
  yield_rate INTEGER,
  payable_weight INTEGER,
  unit_price INTEGER,
  amount INTEGER,
  base_yield_rate INTEGER,
  voucher_no TEXT,
  notes TEXT,
  invoice_id INTEGER REFERENCES invoices(id),
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  CHECK (type IN ('payout', 'collection') OR product_id IS NOT NULL),
  CHECK (type = 'sale' OR counterparty_id IS NOT NULL),
  CHECK (invoice_id IS NULL OR type = 'sale')
);
CREATE INDEX ledger_journal ON ledger_entries(org_id, entry_date, id);
CREATE INDEX ledger_by_type ON ledger_entries(org_id, type, entry_date, id);
CREATE INDEX ledger_by_counterparty ON ledger_entries(org_id, counterparty_id, entry_date, id);
CREATE INDEX ledger_by_product ON ledger_entries(org_id, product_id, type, payable_weight, amount);
CREATE INDEX ledger_by_invoice ON ledger_entries(invoice_id) WHERE invoice_id IS NOT NULL;

-- Custody per customer and product, recomputed from the entries in every write.
CREATE TABLE custody (
  counterparty_id INTEGER NOT NULL REFERENCES counterparties(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  org_id TEXT NOT NULL,
  deposit_kg INTEGER NOT NULL,
  PRIMARY KEY (counterparty_id, product_id)
) WITHOUT ROWID;
CREATE INDEX custody_by_org ON custody(org_id, product_id);
CREATE INDEX counterparties_by_balance ON counterparties(org_id, balance);
)sql";

// Step 2: covering indexes for the analytics' range scans, and per-product
// running totals kept by every entry write.
constexpr const char* kAnalyticsIndexes = R"sql(
DROP INDEX ledger_by_type;
CREATE INDEX ledger_by_type ON ledger_entries(org_id, type, entry_date, counterparty_id,
  payable_weight, amount);
CREATE INDEX ledger_by_day ON ledger_entries(org_id, entry_date, type, gross_weight,
  payable_weight, yield_rate, amount);
CREATE TABLE product_totals (
  product_id INTEGER PRIMARY KEY REFERENCES products(id),
  org_id TEXT NOT NULL,
  deposited INTEGER NOT NULL DEFAULT 0,
  purchased INTEGER NOT NULL DEFAULT 0,
  purchased_amount INTEGER NOT NULL DEFAULT 0,
  sold INTEGER NOT NULL DEFAULT 0
);
INSERT INTO product_totals(product_id, org_id, deposited, purchased, purchased_amount, sold)
  SELECT p.id, p.org_id,
    COALESCE(SUM(CASE e.type WHEN 'deposit' THEN e.payable_weight END), 0),
    COALESCE(SUM(CASE e.type WHEN 'purchase' THEN e.payable_weight END), 0),
    COALESCE(SUM(CASE e.type WHEN 'purchase' THEN e.amount END), 0),
    COALESCE(SUM(CASE e.type WHEN 'sale' THEN e.payable_weight END), 0)
  FROM products p LEFT JOIN ledger_entries e ON e.product_id = p.id GROUP BY p.id;
)sql";

// Step 3: ids are never given twice (AUTOINCREMENT), so a client holding the
// id of a deleted record cannot reach a new one with it; the sort keys become
// BLOBs (ICU collation keys are not text). SQLite adds AUTOINCREMENT only by
// rebuilding a table: create, copy with the ids, drop, rename, index again.
constexpr const char* kIdsNeverReused = R"sql(
CREATE TABLE counterparties_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('person', 'company')),
  first_name TEXT, last_name TEXT, company_name TEXT,
  tax_number TEXT, tax_office TEXT, phone TEXT, national_id TEXT,
  address TEXT, notes TEXT,
  display_name TEXT NOT NULL,
  search_text TEXT NOT NULL,
  sort_last BLOB NOT NULL,
  sort_first BLOB NOT NULL,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  deleted INTEGER NOT NULL DEFAULT 0,
  balance INTEGER NOT NULL DEFAULT 0
);
INSERT INTO counterparties_new(id, org_id, kind, first_name, last_name, company_name, tax_number,
    tax_office, phone, national_id, address, notes, display_name, search_text, sort_last,
    sort_first, created_at, version, deleted, balance)
  SELECT id, org_id, kind, first_name, last_name, company_name, tax_number, tax_office, phone,
    national_id, address, notes, display_name, search_text, sort_last, sort_first, created_at,
    version, deleted, balance FROM counterparties;

CREATE TABLE products_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT NOT NULL,
  name TEXT NOT NULL,
  base_yield INTEGER,
  vat_rate INTEGER,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  deleted INTEGER NOT NULL DEFAULT 0
);
INSERT INTO products_new(id, org_id, name, base_yield, vat_rate, created_at, version, deleted)
  SELECT id, org_id, name, base_yield, vat_rate, created_at, version, deleted FROM products;

CREATE TABLE market_prices_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT NOT NULL,
  product_id INTEGER NOT NULL REFERENCES products(id),
  unit_price INTEGER NOT NULL CHECK (unit_price > 0),
  effective_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
INSERT INTO market_prices_new(id, org_id, product_id, unit_price, effective_at, created_at)
  SELECT id, org_id, product_id, unit_price, effective_at, created_at FROM market_prices;

CREATE TABLE invoices_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT NOT NULL,
  buyer_id INTEGER NOT NULL REFERENCES counterparties(id),
  invoice_no TEXT NOT NULL,
  invoice_date TEXT NOT NULL,
  vat_rate INTEGER NOT NULL,
  net_amount INTEGER NOT NULL,
  vat_amount INTEGER NOT NULL,
  total_amount INTEGER NOT NULL,
  notes TEXT,
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1
);
INSERT INTO invoices_new(id, org_id, buyer_id, invoice_no, invoice_date, vat_rate, net_amount,
    vat_amount, total_amount, notes, created_at, version)
  SELECT id, org_id, buyer_id, invoice_no, invoice_date, vat_rate, net_amount, vat_amount,
    total_amount, notes, created_at, version FROM invoices;

CREATE TABLE ledger_entries_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('deposit', 'purchase', 'sale', 'payout', 'collection')),
  entry_date TEXT NOT NULL,
  counterparty_id INTEGER REFERENCES counterparties(id),
  product_id INTEGER REFERENCES products(id),
  gross_weight INTEGER,
  yield_rate INTEGER,
  payable_weight INTEGER,
  unit_price INTEGER,
  amount INTEGER,
  base_yield_rate INTEGER,
  voucher_no TEXT,
  notes TEXT,
  invoice_id INTEGER REFERENCES invoices(id),
  created_at INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  CHECK (type IN ('payout', 'collection') OR product_id IS NOT NULL),
  CHECK (type = 'sale' OR counterparty_id IS NOT NULL),
  CHECK (invoice_id IS NULL OR type = 'sale')
);
INSERT INTO ledger_entries_new(id, org_id, type, entry_date, counterparty_id, product_id,
    gross_weight, yield_rate, payable_weight, unit_price, amount, base_yield_rate, voucher_no,
    notes, invoice_id, created_at, version)
  SELECT id, org_id, type, entry_date, counterparty_id, product_id, gross_weight, yield_rate,
    payable_weight, unit_price, amount, base_yield_rate, voucher_no, notes, invoice_id,
    created_at, version FROM ledger_entries;

DROP TABLE ledger_entries;
DROP TABLE invoices;
DROP TABLE market_prices;
DROP TABLE products;
DROP TABLE counterparties;
ALTER TABLE counterparties_new RENAME TO counterparties;
ALTER TABLE products_new RENAME TO products;
ALTER TABLE market_prices_new RENAME TO market_prices;
ALTER TABLE invoices_new RENAME TO invoices;
ALTER TABLE ledger_entries_new RENAME TO ledger_entries;

CREATE UNIQUE INDEX counterparties_national_id ON counterparties(org_id, national_id)
  WHERE national_id IS NOT NULL AND deleted = 0;
CREATE INDEX counterparties_by_last ON counterparties(org_id, deleted, sort_last, sort_first, id);
CREATE INDEX counterparties_by_first ON counterparties(org_id, deleted, sort_first, sort_last, id);
CREATE INDEX counterparties_by_created ON counterparties(org_id, deleted, created_at, id);
CREATE INDEX counterparties_by_balance ON counterparties(org_id, balance);
CREATE UNIQUE INDEX products_name ON products(org_id, name) WHERE deleted = 0;
CREATE INDEX market_prices_by_product ON market_prices(product_id, effective_at, id);
CREATE UNIQUE INDEX invoices_no ON invoices(org_id, invoice_no);
CREATE INDEX invoices_by_buyer ON invoices(org_id, buyer_id, invoice_date, id);
CREATE INDEX invoices_by_date ON invoices(org_id, invoice_date, id);
CREATE INDEX ledger_journal ON ledger_entries(org_id, entry_date, id);
CREATE INDEX ledger_by_type ON ledger_entries(org_id, type, entry_date, counterparty_id,
  payable_weight, amount);
CREATE INDEX ledger_by_counterparty ON ledger_entries(org_id, counterparty_id, entry_date, id);
CREATE INDEX ledger_by_product ON ledger_entries(org_id, product_id, type, payable_weight, amount);
CREATE INDEX ledger_by_invoice ON ledger_entries(invoice_id) WHERE invoice_id IS NOT NULL;
CREATE INDEX ledger_by_day ON ledger_entries(org_id, entry_date, type, gross_weight,
  payable_weight, yield_rate, amount);
)sql";

}  // namespace

// Lists the steps in the order they must run, since each builds on the tables the earlier ones
// left. Step 2 replaces an index that step 1 created, step 3 copies the tables as they stand after
// both, and step 4 writes its sort keys into the BLOB columns that step 3 introduced. A new step
// goes at the end: putting one in between or changing a shipped one would leave existing databases
// with a different schema from new ones.
std::vector<db::MigrationStep> api_schema_steps() {
  // Step 2 fills product_totals from the entries already there. Its LEFT JOIN keeps products
  // without entries, and COALESCE turns their empty sums into 0: deposits of 104000 and 5000 and a
  // purchase of 2000 give deposited 109000, purchased 2000 and sold 0. Step 3 is marked as
  // rebuilding tables because it drops products and counterparties while custody and
  // product_totals still refer to them; the renames make those references hold again. Dropping a
  // table also drops its indexes, so step 3 must create every one anew, including those from step
  // 2.
  return {kInitial, kAnalyticsIndexes, db::MigrationStep::rebuilding_tables(kIdsNeverReused),
          // Step 4: search texts and sort keys by ICU's Turkish rules.
          db::MigrationStep(refresh_name_keys),
          // Step 5: day totals for the analytics, filled from the entries.
          analytics_totals_step()};
}

// Registers the whole list under the single name "api". A later schema change belongs in
// api_schema_steps() and needs nothing changed here.
void register_api_schema(db::Migrations& migrations) { migrations.add("api", api_schema_steps()); }

}  // namespace ledgora::api
