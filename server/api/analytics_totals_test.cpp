/*
 * Checks the analytics answers of a running test server against figures worked out directly from
 * the rows of ledger_entries. The expected_ functions redo the arithmetic entry by entry, without
 * the day tables; those for positions and activity take the list of periods from the answer and
 * compute the figures for it. One test compares after every random write, edit and delete, which
 * exercises the upkeep of the tables. The other starts from a database filled before the tables
 * existed, which exercises their first fill.
 */
#include "api/analytics_totals.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "api/calendar.h"
#include "api/test_server.h"
#include "api/validation.h"
#include "db/database.h"
#include "db/migrations.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// The members are in the column order of the query in read_entries, which fills them by position.
// Weights, yields and amounts stay in stored units, and decimal_json turns them into the numbers
// the API shows.
struct Stored {
  std::string type, date;
  std::optional<int64_t> cp, product, gross, yield, payable, amount;
};

// Opens the server's database file separately and read-only, so it sees what the server has
// committed. The query has no organization filter; a test with several organizations has to drop
// the foreign rows itself.
std::vector<Stored> read_entries(const std::string& path) {
  auto db = db::Database::open(path, {.read_only = true});
  EXPECT_TRUE(db.ok());
  auto s = db->prepare(
      "SELECT type, entry_date, counterparty_id, product_id, gross_weight, yield_rate, "
      "payable_weight, amount FROM ledger_entries");
  std::vector<Stored> out;
  for (auto row = s->step(); row.ok() && row.value(); row = s->step()) {
    out.push_back({s->get_string(0), s->get_string(1), s->get_optional_int64(2),
                   s->get_optional_int64(3), s->get_optional_int64(4), s->get_optional_int64(5),
                   s->get_optional_int64(6), s->get_optional_int64(7)});
  }
  return out;
}

// From scratch, entry by entry: custody and stock at the end of each period.
nlohmann::json expected_positions(const std::vector<Stored>& entries, const nlohmann::json& got,
                                  const std::string& to) {
  nlohmann::json out = nlohmann::json::array();
  for (size_t i = 0; i < got.size(); ++i) {
    // A period ends just before the next one starts, and the last ends with `to` itself, so the
    // bound is the day after: 2024-08-25 gives 2024-08-26. Dates written this way sort as text in
    // calendar order.
    const std::string end = i + 1 < got.size() ? got[i + 1]["period"].get<std::string>()
                                               : Day::parse(to)->plus(1).to_string();
    // Kept per customer and product, because the split into held and owed happens on each of these
    // balances and not on their sum.
    std::map<std::pair<int64_t, int64_t>, Wide> custody;
    Wide stock = 0, held = 0, owed = 0;
    for (const auto& e : entries) {
      // There is no lower bound: a position is the result of everything since the first entry,
      // including what lies before the requested range.
      if (e.date >= end) continue;
      const Wide kg = e.payable.value_or(0);
      if (e.type == "deposit") stock += kg;
      if (e.type == "sale") stock -= kg;
      if (e.type == "deposit") custody[{*e.cp, *e.product}] += kg;
      // A purchase leaves the stock alone, since the goods came in with the deposit; only their
      // owner changes.
      if (e.type == "purchase") custody[{*e.cp, *e.product}] -= kg;
    }
    // The sign of the balance picks the sum, and its absolute value is added: 300 goes to held,
    // -460 adds 460 to owed.
    for (const auto& [key, kg] : custody) (kg > 0 ? held : owed) += kg > 0 ? kg : -kg;
    // What customers hold is in stock but not owned, and what they owe is owned but not in stock:
    // 1540 - 300 + 460 = 1700.
    out.push_back({{"period", got[i]["period"]},
                   {"depositedKg", decimal_json(held)},
                   {"ownedKg", decimal_json(stock - held + owed)}});
  }
  return out;
}

// Without a product the seasons cover all of them. Only seasons with a deposit or purchase appear,
// in order of year.
nlohmann::json expected_seasons(const std::vector<Stored>& entries,
                                std::optional<int64_t> product) {
  struct Season {
    Wide payable = 0, yield_weight = 0, yielded = 0, purchased = 0, amount = 0;
  };
  std::map<int, Season> by_year;
  for (const auto& e : entries) {
    if (e.type != "deposit" && e.type != "purchase") continue;
    if (product && e.product != product) continue;
    const Day d = *Day::parse(e.date);
    // A season starts on 1 August, and the comparison takes one year off for earlier months:
    // 2024-07-30 belongs to 2023, 2024-08-02 to 2024.
    Season& s = by_year[d.year() - (d.month() < 8)];
    if (e.type == "deposit") {
      s.payable += *e.payable;
      // Deposits without a yield count in the payable weight but not in the average, which is
      // weighted by gross weight and is null when no deposit has a yield.
      if (e.yield) {
        s.yield_weight += Wide{*e.yield} * *e.gross;
        s.yielded += *e.gross;
      }
    } else {
      s.purchased += *e.payable;
      s.amount += *e.amount;
    }
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [year, s] : by_year) {
    out.push_back(
        {{"season", season_label(Day::from_ymd(year, 8, 1))},
         {"depositedPayableKg", decimal_json(s.payable)},
         {"averageYieldRate", s.yielded > 0 ? decimal_json(round_div(s.yield_weight, s.yielded))
                                            : nlohmann::json(nullptr)},
         {"purchasedKg", decimal_json(s.purchased)},
         {"purchasedAmount", decimal_json(s.amount)},
         {"averagePurchasePrice", decimal_json(average_per(s.amount, s.purchased))}});
  }
  return out;
}

// Sums of the activity, each period's from its entries.
nlohmann::json expected_activity(const std::vector<Stored>& entries, const nlohmann::json& got,
                                 const std::string& from, const std::string& to) {
  nlohmann::json out = nlohmann::json::array();
  for (size_t i = 0; i < got.size(); ++i) {
    // The first period counts from `from`, whatever date its label carries, because a range may
    // begin inside a bucket: 25 July 2024 is a Thursday in the middle of its week and month.
    const std::string start = i == 0 ? from : got[i]["period"].get<std::string>();
    const std::string end = i + 1 < got.size() ? got[i + 1]["period"].get<std::string>()
                                               : Day::parse(to)->plus(1).to_string();
    int64_t count = 0;
    Wide gross = 0, payable = 0, yw = 0, yielded = 0, bought = 0, bought_amount = 0, paid = 0,
         collected = 0;
    for (const auto& e : entries) {
      // Unlike positions, activity belongs to its own period, so both ends are checked.
      if (e.date < start || e.date >= end) continue;
      if (e.type == "deposit") {
        ++count;
        gross += *e.gross;
        payable += *e.payable;
        if (e.yield) {
          yw += Wide{*e.yield} * *e.gross;
          yielded += *e.gross;
        }
      }
      if (e.type == "purchase") {
        bought += *e.payable;
        bought_amount += *e.amount;
      }
      if (e.type == "payout") paid += *e.amount;
      if (e.type == "collection") collected += *e.amount;
    }
    out.push_back({{"period", got[i]["period"]},
                   {"depositCount", count},
                   {"depositedGrossKg", decimal_json(gross)},
                   {"depositedPayableKg", decimal_json(payable)},
                   {"averageYieldRate",
                    yielded > 0 ? decimal_json(round_div(yw, yielded)) : nlohmann::json(nullptr)},
                   {"purchasedKg", decimal_json(bought)},
                   {"purchasedAmount", decimal_json(bought_amount)},
                   {"payoutAmount", decimal_json(paid)},
                   {"collectionAmount", decimal_json(collected)}});
  }
  return out;
}

// Average purchase price per day of one product, from its purchases.
nlohmann::json expected_purchase_prices(const std::vector<Stored>& entries, int64_t product,
                                        const std::string& from, const std::string& to) {
  std::map<std::string, std::pair<Wide, Wide>> days;  // amount, kg
  for (const auto& e : entries) {
    // Here `to` is compared directly and its day is included, as there are no periods to bound.
    if (e.type != "purchase" || e.product != product || e.date < from || e.date > to) continue;
    // Amounts and weights are summed apart, so the price is weighted: 100 kg at 40 and 300 kg at
    // 44 average 17200 / 400 = 43, not 42.
    days[e.date].first += *e.amount;
    days[e.date].second += *e.payable;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [date, sums] : days) {
    // A day is in the map only if it has a purchase, and the test's purchases weigh at least 100
    // kg, so the average has a value to dereference.
    out.push_back({{"date", date},
                   {"averageUnitPrice", decimal_json(*average_per(sums.first, sums.second))}});
  }
  return out;
}

// Writes, edits and deletes entries through the API in a random order; after
// each step every analytics answer built on the day totals equals the one
// computed from the entries themselves.
TEST(AnalyticsTotals, StayEqualToTheEntriesThroughRandomWritesEditsAndDeletes) {
  TestServer s;
  const std::vector<std::string> products = {
      testing::make_product(s, {{"name", "Fındık"}, {"baseYieldRate", 50}}),
      testing::make_product(s, {{"name", "İç fındık"}, {"baseYieldRate", 48}})};
  const std::vector<std::string> people = {testing::make_person(s, "Ali", "Kaya"),
                                           testing::make_person(s, "Berk", "Ak"),
                                           testing::make_person(s, "Cem", "Su")};
  // The fixed seed repeats the same sequence in every run, so the step number in a failure message
  // is enough to find the case again.
  std::mt19937 dice(7);
  // Gives 0 to n - 1; n must be positive. The plain remainder, unlike a standard distribution,
  // gives the same picks with every standard library.
  auto pick = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  const Day first = *Day::parse("2024-07-20");
  // The days run from 20 July to 28 August, so entries also fall before and after the queried
  // range of 25 July to 25 August.
  auto day = [&] { return first.plus(pick(40)).to_string(); };  // across a season's start
  std::vector<std::pair<std::string, std::string>> ids;         // (kind path, id)

  // Builds a request the kind accepts: sales name no customer, and payouts and collections no
  // product. It serves new entries and edits alike.
  auto body_for = [&](const std::string& kind) -> nlohmann::json {
    nlohmann::json b = {{"entryDate", day()}};
    if (kind != "sales") b["counterpartyId"] = people[static_cast<size_t>(pick(3))];
    if (kind == "deposits" || kind == "purchases" || kind == "sales") {
      b["productId"] = products[static_cast<size_t>(pick(2))];
    }
    if (kind == "deposits") {
      b["grossWeightKg"] = 100 + pick(900);
      // About one deposit in three has no yield, so the averages have entries to leave out.
      b["yieldRate"] = pick(3) == 0 ? nlohmann::json(nullptr) : nlohmann::json(45 + pick(10));
    } else if (kind == "purchases") {
      // The weight is not tied to what the customer has deposited, so custody can fall below zero
      // and the owed side is tested too.
      b["payableWeightKg"] = 100 + pick(900);
      b["unitPrice"] = 40 + pick(5);
    } else if (kind == "sales") {
      b["grossWeightKg"] = 100 + pick(500);
      b["unitPrice"] = 41;
    } else {
      b["amount"] = 10 + pick(1000);
    }
    return b;
  };
  // Deposits are listed twice to be drawn twice as often as any other kind.
  const std::vector<std::string> kinds = {"deposits", "deposits", "purchases",
                                          "sales",    "payouts",  "collections"};
  for (int step = 0; step < 120; ++step) {
    // With no entry left to change, a new one is written. Otherwise 0 to 5 write, 6 and 7 edit,
    // and 8 and 9 delete.
    const int what = ids.empty() ? 0 : pick(10);
    if (what < 6) {
      const std::string kind = kinds[static_cast<size_t>(pick(6))];
      auto r = s.post("/api/v1/" + kind, body_for(kind));
      ASSERT_EQ(r.status, 201) << r.body.dump();
      ids.emplace_back(kind, r.data()["id"].get<std::string>());
    } else if (what < 8) {
      const auto& [kind, id] = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
      // The edit draws a new day and customer, so custody may move between two customers or to an
      // earlier day, which makes the server redo later days as well.
      nlohmann::json b = body_for(kind);
      b.erase("productId");  // kept as stored
      auto r = s.put("/api/v1/" + kind + "/" + id, b, std::nullopt);
      ASSERT_EQ(r.status, 200) << r.body.dump();
    } else {
      const size_t at = static_cast<size_t>(pick(static_cast<int>(ids.size())));
      auto r = s.del("/api/v1/ledger-entries/" + ids[at].second, std::nullopt);
      ASSERT_EQ(r.status, 204) << r.body.dump();
      // Forgets the deleted entry, so later steps do not edit or delete it again.
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Read anew after each step, so a drift in the day tables shows at the write that caused it
    // and not only at the end.
    const auto entries = read_entries(s.database_path());
    for (const char* bucket : {"day", "week", "month"}) {
      const std::string q = std::string("?from=2024-07-25&to=2024-08-25&bucket=") + bucket;
      auto positions = s.get("/api/v1/analytics/positions" + q);
      ASSERT_EQ(positions.status, 200);
      ASSERT_EQ(positions.data(), expected_positions(entries, positions.data(), "2024-08-25"))
          << "step " << step << " " << bucket;
      auto activity = s.get("/api/v1/analytics/activity" + q);
      ASSERT_EQ(activity.status, 200);
      ASSERT_EQ(activity.data(),
                expected_activity(entries, activity.data(), "2024-07-25", "2024-08-25"))
          << "step " << step << " " << bucket;
    }
    auto prices =
        s.get("/api/v1/analytics/prices?from=2024-07-25&to=2024-08-25&productId=" + products[0]);
    ASSERT_EQ(prices.status, 200);
    ASSERT_EQ(
        prices.data()["purchasePrices"],
        expected_purchase_prices(entries, std::stoll(products[0]), "2024-07-25", "2024-08-25"))
        << "step " << step;
    ASSERT_EQ(s.get("/api/v1/analytics/seasons").data(), expected_seasons(entries, std::nullopt))
        << "step " << step;
    // The unfiltered answer adds the products together; asking for one also checks that the totals
    // are kept apart by product.
    ASSERT_EQ(s.get("/api/v1/analytics/seasons?productId=" + products[1]).data(),
              expected_seasons(entries, std::stoll(products[1])))
        << "step " << step;
  }
}

// A database as the release before the day totals left it: their schema step
// fills them from the entries already there.
void lay_down_entries_without_totals(db::Database& db) {
  auto steps = api_schema_steps();
  // Keeps only the first four schema steps, so the entries below go in before the day tables
  // exist. The later steps are left to the server's start.
  steps.erase(steps.begin() + 4, steps.end());
  db::Migrations older;
  older.add("api", std::move(steps));
  ASSERT_TRUE(older.apply(db).ok());
  // Weights, yields and prices are stored in hundredths: 104000 is 1040 kg, from 1000 kg at yield
  // 52 against a base of 50. The last row gives another organization the same customer and product
  // ids, so a fill that mixed organizations would show up in the answers.
  ASSERT_TRUE(db.exec(R"sql(
    INSERT INTO products(id, org_id, name, base_yield, vat_rate, created_at)
      VALUES (1, 'org_1', 'Fındık', 5000, 100, 0), (2, 'org_1', 'İç', 4800, 100, 0);
    INSERT INTO counterparties(id, org_id, kind, first_name, last_name, display_name,
        search_text, sort_last, sort_first, created_at) VALUES
      (1, 'org_1', 'person', 'Ali', 'Kaya', 'Ali Kaya', 'ali kaya', x'01', x'01', 1),
      (2, 'org_1', 'person', 'Berk', 'Ak', 'Berk Ak', 'berk ak', x'02', x'02', 2);
    INSERT INTO ledger_entries(org_id, type, entry_date, counterparty_id, product_id,
        gross_weight, yield_rate, payable_weight, unit_price, amount, base_yield_rate, created_at)
      VALUES
      ('org_1', 'deposit', '2024-07-30', 1, 1, 100000, 5200, 104000, NULL, NULL, 5000, 1),
      ('org_1', 'deposit', '2024-08-02', 2, 2, 50000, NULL, 50000, NULL, NULL, 4800, 1),
      ('org_1', 'purchase', '2024-08-03', 1, 1, NULL, NULL, 150000, 4000, 60000, 5000, 1),
      ('org_1', 'purchase', '2024-08-03', 2, 2, NULL, NULL, 20000, 4100, 8200, 4800, 1),
      ('org_1', 'sale', '2024-08-05', NULL, 1, 30000, NULL, 30000, 4200, 12600, 5000, 1),
      ('org_1', 'payout', '2024-08-05', 1, NULL, NULL, NULL, NULL, NULL, 5000, NULL, 1),
      ('org_1', 'deposit', '2025-08-01', 1, 1, 70000, 4900, 68600, NULL, NULL, 5000, 1);
    INSERT INTO ledger_entries(org_id, type, entry_date, counterparty_id, product_id,
        gross_weight, payable_weight, created_at)
      VALUES ('org_2', 'deposit', '2024-08-03', 1, 1, 999900, 999900, 1);
  )sql")
                  .ok());
}

TEST(AnalyticsTotals, AreFilledFromTheEntriesOfAnOlderDatabase) {
  TestServer s({}, lay_down_entries_without_totals);
  auto entries = read_entries(s.database_path());
  // The server answers for one organization, while read_entries returns the rows of both.
  std::erase_if(entries, [](const Stored& e) {
    return e.date == "2024-08-03" && !e.yield && e.gross == 999900;
  });  // another org's
  for (const char* bucket : {"day", "week", "month"}) {
    const std::string q = std::string("?from=2024-07-29&to=2024-08-31&bucket=") + bucket;
    auto positions = s.get("/api/v1/analytics/positions" + q).data();
    EXPECT_EQ(positions, expected_positions(entries, positions, "2024-08-31")) << bucket;
    auto activity = s.get("/api/v1/analytics/activity" + q).data();
    EXPECT_EQ(activity, expected_activity(entries, activity, "2024-07-29", "2024-08-31")) << bucket;
  }
  auto seasons = s.get("/api/v1/analytics/seasons").data();
  EXPECT_EQ(seasons, expected_seasons(entries, std::nullopt));
  // The deposit of 30 July 2024 falls in the season of 2023, the August 2024 entries in 2024, and
  // the deposit of 1 August 2025 opens a third.
  ASSERT_EQ(seasons.size(), 3u);
  EXPECT_EQ(seasons[0]["depositedPayableKg"], 1040);
  // Ali's 1500 kg and Berk's 200 kg, both bought on 3 August 2024.
  EXPECT_EQ(seasons[1]["purchasedKg"], 1700);
  // Custody at the end of 3 August: Ali owes 460 kg back, Berk holds 300 kg.
  auto day = s.get("/api/v1/analytics/positions?from=2024-08-03&to=2024-08-03&bucket=day").data();
  EXPECT_EQ(day[0]["depositedKg"], 300);
  // The stock of 1540 kg is the two deposits up to that day, 1040 + 500; the sale of 5 August
  // comes later and does not count.
  EXPECT_EQ(day[0]["ownedKg"], 1540 - 300 + 460);
}

}  // namespace
}  // namespace ledgora::api
