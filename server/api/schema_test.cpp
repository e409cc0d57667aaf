/*
 * Checks that bringing an older database up to the current schema keeps its records and ids. A
 * helper writes old-format rows by raw SQL, then TestServer applies the full schema to the same
 * file. The test first reads the old rows through the HTTP API, then writes and deletes to see
 * which ids come next. Last it opens the file directly to inspect table definitions and foreign
 * keys.
 */
#include <gtest/gtest.h>

#include "api/api.h"
#include "api/test_server.h"
#include "db/database.h"
#include "db/migrations.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// A database as the release before ids were kept unique left it: the first
// two schema steps, ids with gaps, and search texts and sort keys made by the
// old hand-written folding (marks kept, keys as text).
void lay_down_older_release(db::Database& db) {
  // Keeps steps 0 and 1 only, so the step list must hold at least two and their order matters.
  auto steps = api_schema_steps();
  steps.erase(steps.begin() + 2, steps.end());
  db::Migrations older;
  older.add("api", std::move(steps));
  // A failed ASSERT returns from this helper only; the TestServer constructor that called it still
  // goes on to migrate.
  ASSERT_TRUE(older.apply(db).ok());
  // The figures agree with each other: company 5 owes the 1000 sale plus 10 VAT, hence balance
  // -1010, and product 1 has 104000 deposited and purchased, hence custody 0. The line breaks
  // inside Kâmil's search_text are part of the value, so indenting those lines would change the
  // data.
  ASSERT_TRUE(db.exec(R"sql(
    INSERT INTO products(id, org_id, name, base_yield, vat_rate, created_at)
      VALUES (1, 'org_1', 'Fındık', 5000, 100, 0);
    INSERT INTO market_prices(id, org_id, product_id, unit_price, effective_at, created_at)
      VALUES (1, 'org_1', 1, 4250, 0, 0);
    INSERT INTO counterparties(id, org_id, kind, first_name, last_name, company_name,
        display_name, search_text, sort_last, sort_first, created_at, balance) VALUES
      (1, 'org_1', 'person', 'Kâmil', 'Öz', NULL, 'Kâmil Öz', 'kâmil öz
kâmil
öz', '/x', 'x/', 1, 44200),
      (2, 'org_1', 'person', 'Kuzey', 'Er', NULL, 'Kuzey Er', 'kuzey er', 'er', 'ku', 2, 0),
      (5, 'org_1', 'company', NULL, NULL, 'İSTANBUL Gıda', 'İSTANBUL Gıda', 'istanbul gıda',
        'zz', 'zz', 3, -1010);
    INSERT INTO invoices(id, org_id, buyer_id, invoice_no, invoice_date, vat_rate, net_amount,
        vat_amount, total_amount, created_at)
      VALUES (1, 'org_1', 5, 'A-1', '2024-09-03', 100, 1000, 10, 1010, 5);
    INSERT INTO ledger_entries(id, org_id, type, entry_date, counterparty_id, product_id,
        gross_weight, yield_rate, payable_weight, unit_price, amount, base_yield_rate, invoice_id,
        created_at) VALUES
      (1, 'org_1', 'deposit', '2024-09-02', 1, 1, 100000, 5200, 104000, NULL, NULL, 5000, NULL, 1),
      (2, 'org_1', 'sale', '2024-09-02', 5, 1, 1000, NULL, 1000, 100000, 1000, 5000, 1, 2),
      (7, 'org_1', 'purchase', '2024-09-03', 1, 1, NULL, NULL, 104000, 4250, 44200, 5000, NULL, 3);
    INSERT INTO custody(counterparty_id, product_id, org_id, deposit_kg) VALUES (1, 1, 'org_1', 0);
    UPDATE product_totals SET deposited = 104000, purchased = 104000, purchased_amount = 44200,
      sold = 1000 WHERE product_id = 1;
  )sql")
                  .ok());
}

std::vector<std::string> names(const testing::Response& r) {
  std::vector<std::string> out;
  for (const auto& item : r.data()["items"]) out.push_back(item["displayName"]);
  return out;
}

TEST(Schema, AnOlderDatabaseKeepsItsRecordsAndIdsAndNeverGivesAnIdTwice) {
  // The helper runs on the fresh file before the constructor registers and applies the full step
  // list, so the upgrade is complete once `s` exists.
  TestServer s({}, lay_down_older_release);

  auto purchase = s.get("/api/v1/ledger-entries/7");
  ASSERT_EQ(purchase.status, 200) << purchase.body.dump();
  // Stored 44200 is served as 442, and the price 4250 below as 42.5.
  EXPECT_EQ(purchase.data()["amount"], 442);
  EXPECT_EQ(purchase.data()["counterpartyName"], "Kâmil Öz");
  auto invoice = s.get("/api/v1/invoices/1");
  ASSERT_EQ(invoice.status, 200) << invoice.body.dump();
  EXPECT_EQ(invoice.data()["buyerName"], "İSTANBUL Gıda");
  EXPECT_EQ(invoice.data()["sales"][0]["id"], "2");
  EXPECT_EQ(s.get("/api/v1/counterparties/1").data()["balance"], 442);
  EXPECT_EQ(s.get("/api/v1/products/1").data()["currentPrice"]["unitPrice"], 42.5);

  // New ids follow the highest one ever given, also after a delete.
  auto deposit = [&] {
    return s.post("/api/v1/deposits", {{"entryDate", "2024-09-04"},
                                       {"counterpartyId", "2"},
                                       {"productId", "1"},
                                       {"grossWeightKg", 10}});
  };
  // The highest ledger id laid down is 7, so the next is 8 and the gap from 3 to 6 stays unfilled.
  auto first = deposit();
  ASSERT_EQ(first.status, 201) << first.body.dump();
  EXPECT_EQ(first.data()["id"], "8");
  ASSERT_EQ(s.del("/api/v1/ledger-entries/8", std::nullopt).status, 204);
  // With 8 deleted the highest remaining id is 7 again; taking the maximum plus one would hand out
  // 8 a second time.
  EXPECT_EQ(deposit().data()["id"], "9");
  EXPECT_EQ(s.post("/api/v1/counterparties",
                   {{"kind", "person"}, {"firstName", "Ali"}, {"lastName", "Ağca"}})
                .data()["id"],
            "6");

  // The stored keys were made again by the Turkish rules.
  EXPECT_EQ(names(s.get("/api/v1/counterparties?sort=lastName")),
            (std::vector<std::string>{"Ali Ağca", "Kuzey Er", "İSTANBUL Gıda", "Kâmil Öz"}));
  // The old search text kept the "â", so plain "kamil" matches only after refolding.
  EXPECT_EQ(names(s.get("/api/v1/counterparties?q=kamil")), std::vector<std::string>{"Kâmil Öz"});
  EXPECT_EQ(names(s.get("/api/v1/counterparties?q=ISTANBUL")),
            std::vector<std::string>{"İSTANBUL Gıda"});

  auto db = db::Database::open(s.database_path());
  ASSERT_TRUE(db.ok());
  // sqlite_master keeps each table's CREATE text, so a count of 5 means every listed table was
  // rebuilt with AUTOINCREMENT.
  auto autoincrement = db->prepare(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE '%AUTOINCREMENT%' AND "
      "name IN ('counterparties', 'products', 'market_prices', 'invoices', 'ledger_entries')");
  ASSERT_TRUE(autoincrement->step().value());
  EXPECT_EQ(autoincrement->get_int64(0), 5);
  auto violations = db->prepare("PRAGMA foreign_key_check");
  EXPECT_FALSE(violations->step().value());
  // References are enforced against the rebuilt tables.
  EXPECT_FALSE(db->exec("INSERT INTO ledger_entries(org_id, type, entry_date, counterparty_id, "
                        "amount, created_at) VALUES('org_1', 'payout', '2024-09-05', 99, 1, 0)")
                   .ok());
}

}  // namespace
}  // namespace ledgora::api
