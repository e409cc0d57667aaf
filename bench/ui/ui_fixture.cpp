// ui_fixture --data DIR: turns a data folder seeded with `ledgora-server seed
// --demo` into the large organization the UI benchmark measures. The API
// bench's organization (2,000 customers, 200,000 entries, one grower with
// 2,000 lines) is built beside the demo one, a second grower gets 10,000
// lines, and everything is moved into the demo organization, so the demo
// administrator's stored session opens it. Prints the two growers' ids as JSON.
#include <cstdio>
#include <string>
#include <string_view>

#include "api/calendar.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "bench_fixture.h"
#include "db/database.h"
#include "db/transaction.h"

namespace ledgora::bench {
namespace {

constexpr int kCustomers = 2000;
constexpr int kEntries = 200000;
constexpr int kLongStatement = 10000;

Result<std::string> demo_organization(db::Database& db) {
  auto stmt = db.prepare("SELECT id FROM organizations ORDER BY created_at LIMIT 1");
  if (!stmt) return stmt.error();
  auto row = stmt->step();
  if (!row) return row.error();
  if (!*row) return make_error("no organization: seed the folder with --demo first");
  return stmt->get_string(0);
}

// The grower after the 2,000-line one, in creation order.
Result<int64_t> second_grower(db::Database& db, int64_t first) {
  auto stmt = db.prepare(
      "SELECT id FROM counterparties WHERE org_id = 'org_bench' AND kind = 'person' AND id > ?1 "
      "ORDER BY id LIMIT 1");
  if (!stmt) return stmt.error();
  stmt->bind(1, first);
  auto row = stmt->step();
  if (!row) return row.error();
  if (!*row) return make_error("no second grower");
  return stmt->get_int64(0);
}

Status add_long_statement(db::Database& db, const Fixture& f, int64_t grower) {
  const api::Blame blame{"amount", "grossWeightKg"};
  const api::Day first_day = *api::Day::parse("2023-08-01");
  for (int i = 0; i < kLongStatement; ++i) {
    api::EntryFields e;
    e.entry_date = first_day.plus(i % (3 * 365)).to_string();
    e.counterparty_id = grower;
    if (i % 3 == 2) {
      e.type = "payout";
      e.amount = 100000 + (i % 97) * 1000;
    } else {
      e.type = i % 3 == 0 ? "deposit" : "purchase";
      e.product_id = f.product_id;
      e.base_yield_rate = 5000;
      if (e.type == "deposit") {
        e.gross_weight = 50000 + (i % 89) * 1000;
        e.yield_rate = 4800 + (i % 7) * 100;
        e.payable_weight = api::to_figure(api::payable_weight(*e.gross_weight, e.yield_rate, 5000));
      } else {
        e.payable_weight = 20000 + (i % 53) * 500;
        e.unit_price = 14000;
        e.amount = api::to_figure(api::amount_for(*e.payable_weight, *e.unit_price));
      }
    }
    auto id = api::insert_entry(db, f.org, e, blame);
    if (!id) return make_error(id.error().message);
  }
  if (auto s = api::refresh_counterparty(db, f.org, grower, blame); !s) {
    return make_error(s.error().message);
  }
  return {};
}

// Every row of the bench organization moves to `org`; its product gets a
// name the demo's products do not use.
Status move_into(db::Database& db, const std::string& org) {
  if (auto s = db.exec("UPDATE products SET name = 'Fındık (toplu)' WHERE org_id = 'org_bench'");
      !s) {
    return s;
  }
  auto tables = db.prepare(
      "SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) c "
      "WHERE m.type = 'table' AND c.name = 'org_id'");
  if (!tables) return tables.error();
  while (true) {
    auto row = tables->step();
    if (!row) return row.error();
    if (!*row) break;
    auto update = db.prepare("UPDATE \"" + tables->get_string(0) +
                             "\" SET org_id = ?1 WHERE org_id = 'org_bench'");
    if (!update) return update.error();
    update->bind(1, org);
    if (auto s = update->run(); !s) return s;
  }
  return {};
}

int run(const std::string& dir) {
  const std::string path = dir + "/ledgora.db";
  auto fixture = build_fixture(path, kCustomers, kEntries);
  if (!fixture) {
    std::fprintf(stderr, "fixture: %s\n", fixture.error().message.c_str());
    return 1;
  }
  auto opened = db::Database::open(path);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().message.c_str());
    return 1;
  }
  db::Database& db = *opened;
  auto org = demo_organization(db);
  auto grower = second_grower(db, fixture->statement_customer);
  if (!org || !grower) {
    std::fprintf(stderr, "%s\n", (!org ? org.error() : grower.error()).message.c_str());
    return 1;
  }
  auto tx = db::Transaction::begin(db);
  if (!tx) return 1;
  Status done = add_long_statement(db, *fixture, *grower);
  if (done) done = move_into(db, *org);
  if (done) done = tx->commit();
  if (done) done = db.exec("ANALYZE");
  if (!done) {
    std::fprintf(stderr, "%s\n", done.error().message.c_str());
    return 1;
  }
  std::printf("{\"statementCustomer\":%lld,\"longCustomer\":%lld}\n",
              static_cast<long long>(fixture->statement_customer), static_cast<long long>(*grower));
  return 0;
}

}  // namespace
}  // namespace ledgora::bench

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--data") {
    std::fprintf(stderr, "usage: ui_fixture --data DIR\n");
    return 2;
  }
  return ledgora::bench::run(argv[2]);
}
