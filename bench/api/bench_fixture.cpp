/*
 * Fills a new database with one organization whose contents are the same on every build, because
 * all variation comes from the row number or a fixed-seed generator. Product, price and customers
 * go in first, since the entries refer to their ids; the stored balances are refreshed once the
 * entries exist. All rows are written in one transaction, and ANALYZE runs after the commit.
 */
#include "bench_fixture.h"

#include "api/api.h"
#include "api/calendar.h"
#include "api/counterparties.h"
#include "api/counterparty_keys.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "db/database.h"
#include "db/migrations.h"
#include "db/transaction.h"

namespace ledgora::bench {

namespace {

// A linear congruential generator with a fixed seed. Every build draws the same sequence, so
// adding, removing or reordering a draw changes all the data after it.
class Dice {
 public:
  int64_t between(int64_t lo, int64_t hi) {
    // Unsigned arithmetic wraps at 2^64 by definition, which serves as the generator's modulus.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low bits, which repeat quickly in such a generator, and leaves 31. Both
    // ends are included: between(0, 9) takes the remainder by 10 and gives 0 to 9. `hi` must not
    // be below `lo`.
    return lo + static_cast<int64_t>((state_ >> 33) % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t state_ = 42;
};

constexpr const char* kFirst[] = {"Mehmet", "Ayşe",   "Hüseyin", "Fatma",  "Mustafa", "Emine",
                                  "İsmail", "Hatice", "Osman",   "Zeynep", "Recep",   "Şükrü"};
constexpr const char* kLast[] = {"Yılmaz", "Kaya",   "Demir", "Şahin", "Çelik", "Öztürk",
                                 "Aydın",  "Arslan", "Doğan", "Kılıç", "Aslan", "Kurt"};

}  // namespace

// Needs at least 100 customers, since every hundredth is a buyer and sales draw from the buyers,
// and at least 2,000 entries, since entries / 2000 is used as a divisor. An error returns before
// the commit.
Result<Fixture> build_fixture(const std::string& path, int customers, int entries) {
  auto opened = db::Database::open(path);
  if (!opened) return opened.error();
  db::Database& db = *opened;
  db::Migrations migrations;
  api::register_api_schema(migrations);
  if (auto s = migrations.apply(db); !s) return s.error();
  Fixture f;
  // One transaction for all rows spares a commit, and its wait for the disk, per row.
  auto tx = db::Transaction::begin(db);
  if (!tx) return tx.error();
  auto run = [&](const std::string& sql) { return db.exec(sql); };
  if (auto s = run("INSERT INTO products(org_id, name, base_yield, vat_rate, created_at) "
                   "VALUES('org_bench', 'Fındık', 5000, 100, 0)");
      !s) {
    return s.error();
  }
  // Read at once, because the next insert replaces the last rowid.
  f.product_id = db.last_insert_rowid();
  auto price = db.prepare(
      "INSERT INTO market_prices(org_id, product_id, unit_price, effective_at, created_at) "
      "VALUES(?1, ?2, 14000, 0, 0)");
  if (!price) return price.error();
  price->bind(1, f.org).bind(2, f.product_id);
  if (auto s = price->run(); !s) return s.error();

  auto cp = db.prepare(
      "INSERT INTO counterparties(org_id, kind, first_name, last_name, company_name, display_name, "
      "search_text, sort_last, sort_first, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10)");
  if (!cp) return cp.error();
  std::vector<int64_t> growers, buyers;
  for (int i = 0; i < customers; ++i) {
    const bool company = i % 100 == 99;  // 20 buyers in 2,000
    // Customer 25 becomes "Ayşe Demir 25": 25 % 12 = 1 picks the first name and 25 / 12 = 2 the
    // last. The pairs repeat after 144 customers, so the number keeps names distinct.
    std::string first = kFirst[i % 12],
                last = std::string(kLast[(i / 12) % 12]) + " " + std::to_string(i);
    std::string title = "Alıcı Gıda " + std::to_string(i) + " A.Ş.";
    // The display, search and sort values come from the server's own function, so the stored rows
    // match what its queries expect.
    const api::NameKeys keys = api::name_keys(
        {company ? "company" : "person", company ? std::nullopt : std::optional<std::string>(first),
         company ? std::nullopt : std::optional<std::string>(last),
         company ? std::optional<std::string>(title) : std::nullopt});
    // The statement is reused for each customer and must be reset before it is bound and run
    // again.
    cp->reset();
    cp->bind(1, f.org)
        .bind(2, company ? "company" : "person")
        .bind(3, company ? std::optional<std::string>() : first)
        .bind(4, company ? std::optional<std::string>() : last)
        .bind(5, company ? std::optional<std::string>(title) : std::nullopt)
        .bind(6, keys.display_name)
        .bind(7, keys.search_text)
        .bind(8, db::Blob{keys.sort_last})
        .bind(9, db::Blob{keys.sort_first})
        .bind(10, int64_t{i});
    if (auto s = cp->run(); !s) return s.error();
    (company ? buyers : growers).push_back(db.last_insert_rowid());
  }
  // Customer 0, always a person when there are customers, since the first company is number 99.
  f.statement_customer = growers.front();

  const api::Day first_day = *api::Day::parse("2023-08-01");
  // 1,095 days from 2023-08-01. As 2024 has a leap day, the last possible date is 2026-07-30.
  const int64_t days = 3 * 365;
  Dice dice;
  for (int i = 0; i < entries; ++i) {
    api::EntryFields e;
    // The statement customer gets exactly 2,000 entries, spread evenly.
    const bool statement_line = i % (entries / 2000) == 0;
    // Other lines draw from index 1 up, so the statement customer gets no extra entries by chance.
    // With 1,980 growers the draw is 0 to 1978, giving indexes 1 to 1979.
    const int64_t grower = statement_line
                               ? growers.front()
                               : growers[1 + static_cast<size_t>(dice.between(
                                                 0, static_cast<int64_t>(growers.size()) - 2))];
    e.entry_date = first_day.plus(dice.between(0, days - 1)).to_string();
    e.product_id = f.product_id;
    e.base_yield_rate = 5000;
    // Of ten values, 0 to 3 are deposits, 4 to 6 purchases, 7 a sale, 8 a payout and 9 a
    // collection.
    const int64_t kind = dice.between(0, 9);
    if (kind < 4) {
      e.type = "deposit";
      e.counterparty_id = grower;
      e.gross_weight = dice.between(10000, 300000);
      e.yield_rate = dice.between(4600, 5600);
      e.payable_weight = api::to_figure(api::payable_weight(*e.gross_weight, e.yield_rate, 5000));
    } else if (kind < 7) {
      e.type = "purchase";
      e.counterparty_id = grower;
      e.payable_weight = dice.between(10000, 250000);
      e.unit_price = dice.between(12000, 16000);
      e.amount = api::to_figure(api::amount_for(*e.payable_weight, *e.unit_price));
    } else if (kind == 7 && !statement_line) {
      // Sales go to buyers, so a statement line that draws 7 skips this branch and becomes a
      // collection below, which keeps it on its grower.
      e.type = "sale";
      e.counterparty_id =
          buyers[static_cast<size_t>(dice.between(0, static_cast<int64_t>(buyers.size()) - 1))];
      e.gross_weight = dice.between(100000, 900000);
      e.payable_weight = e.gross_weight;
      e.unit_price = dice.between(12000, 16000);
      e.amount = api::to_figure(api::amount_for(*e.payable_weight, *e.unit_price));
    } else {
      e.type = kind == 8 ? "payout" : "collection";
      e.counterparty_id = grower;
      // Payouts and collections are money alone, so the product and base yield set above are
      // cleared.
      e.product_id.reset();
      e.base_yield_rate.reset();
      e.amount = dice.between(10000, 5000000);
    }
    auto id = api::insert_entry(db, f.org, e, {"amount", "grossWeightKg"});
    if (!id) return make_error(id.error().message);
  }
  // Each balance is refreshed once, after all entries are in, instead of after every insert.
  for (auto id : growers) {
    if (auto s = api::refresh_counterparty(db, f.org, id, {"amount", "grossWeightKg"}); !s) {
      return make_error(s.error().message);
    }
  }
  for (auto id : buyers) {
    if (auto s = api::refresh_counterparty(db, f.org, id, {"amount", "grossWeightKg"}); !s) {
      return make_error(s.error().message);
    }
  }
  if (auto s = tx->commit(); !s) return s.error();
  // Gathers the planner's statistics on the full tables, for the endpoints and the floors alike.
  if (auto s = db.exec("ANALYZE"); !s) return s.error();
  return f;
}

}  // namespace ledgora::bench
