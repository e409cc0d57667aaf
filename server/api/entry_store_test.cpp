/*
 * Checks that the balances, custody and day steps the server keeps up to date write by write match
 * a slow recomputation from the raw rows. The fixture builds a history through the HTTP API, and
 * each case then changes it with one more request. After each request stored() reads the kept
 * figures and recomputed() walks the ledger entries and invoices, both over their own read-only
 * connection to the server's database file, and the two results must be equal. The cases share one
 * history and run in order, so later ones build on rows that earlier ones added or moved.
 */
#include "api/entry_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "api/analytics_totals.h"
#include "api/calendar.h"
#include "api/test_server.h"
#include "db/database.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// The figures every entry write keeps: each customer's balance, custody per
// customer and product, and the days on which the custody held for
// customers (Σ positive) and owed to them (Σ negative) changed.
struct Figures {
  // By customer id. Purchases and collections raise it; sales, payouts and invoice VAT lower it.
  std::map<int64_t, int64_t> balance;
  std::map<std::pair<int64_t, int64_t>, int64_t> custody;
  // Changes on that day, not levels, summed over customers and products: first the held side,
  // second the owed side.
  std::map<std::string, std::pair<int64_t, int64_t>> steps;
  // Compares all three maps key by key, so a leftover row holding zero on one side counts as a
  // difference.
  bool operator==(const Figures&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both sides in full when a
// comparison fails.
void PrintTo(const Figures& f, std::ostream* os) {
  for (const auto& [cp, b] : f.balance) *os << "\n balance " << cp << ": " << b;
  for (const auto& [k, kg] : f.custody)
    *os << "\n custody " << k.first << "/" << k.second << ": " << kg;
  for (const auto& [d, s] : f.steps) *os << "\n step " << d << ": " << s.first << " " << s.second;
}

// Reads the kept figures as they are, zero rows included, through a new connection that sees only
// what the server has committed. The organization id is fixed here and in recomputed(), so the
// test server has to write under org_1.
Figures stored(const std::string& path) {
  auto db = db::Database::open(path, {.read_only = true});
  EXPECT_TRUE(db.ok());
  Figures f;
  auto b = db->prepare("SELECT id, balance FROM counterparties WHERE org_id = 'org_1'");
  for (auto row = b->step(); row.ok() && *row; row = b->step()) {
    f.balance[b->get_int64(0)] = b->get_int64(1);
  }
  auto c = db->prepare(
      "SELECT counterparty_id, product_id, deposit_kg FROM custody "
      "WHERE org_id = 'org_1'");
  for (auto row = c->step(); row.ok() && *row; row = c->step()) {
    f.custody[{c->get_int64(0), c->get_int64(1)}] = c->get_int64(2);
  }
  auto s = db->prepare(
      "SELECT entry_date, held_hi, held_lo, owed_hi, owed_lo "
      "FROM custody_day_steps WHERE org_id = 'org_1'");
  for (auto row = s->step(); row.ok() && *row; row = s->step()) {
    // Each figure spans a _hi and a _lo column and wide_at takes the index of the first, so 1 is
    // the held pair and 3 the owed pair. The sums of this small history fit the narrowing to 64
    // bits.
    f.steps[s->get_string(0)] = {static_cast<int64_t>(wide_at(*s, 1)),
                                 static_cast<int64_t>(wide_at(*s, 3))};
  }
  return f;
}

// The same figures from scratch, walking every entry and invoice.
Figures recomputed(const std::string& path) {
  auto db = db::Database::open(path, {.read_only = true});
  EXPECT_TRUE(db.ok());
  Figures f;
  auto cps = db->prepare("SELECT id FROM counterparties WHERE org_id = 'org_1'");
  // Starts every customer at zero, because stored() reports a balance for each customer row, even
  // one without entries.
  for (auto row = cps->step(); row.ok() && *row; row = cps->step())
    f.balance[cps->get_int64(0)] = 0;
  // (customer, product) → custody moves per day, in date order.
  std::map<std::pair<int64_t, int64_t>, std::map<std::string, int64_t>> moves;
  auto e = db->prepare(
      "SELECT type, entry_date, counterparty_id, product_id, payable_weight, amount "
      "FROM ledger_entries WHERE org_id = 'org_1' AND counterparty_id IS NOT NULL");
  for (auto row = e->step(); row.ok() && *row; row = e->step()) {
    const std::string type = e->get_string(0);
    const int64_t cp = e->get_int64(2);
    const int64_t amount = e->get_optional_int64(5).value_or(0);
    if (type == "purchase" || type == "collection") f.balance[cp] += amount;
    if (type == "sale" || type == "payout") f.balance[cp] -= amount;
    if (type == "deposit" || type == "purchase") {
      const int64_t kg = *e->get_optional_int64(4);
      // Entries of one customer, product and day are netted before any step is computed. A deposit
      // of 400 and a purchase of 400 on the same day therefore leave 0, whatever order they were
      // recorded in.
      moves[{cp, e->get_int64(3)}][e->get_string(1)] += type == "deposit" ? kg : -kg;
    }
  }
  auto vat = db->prepare("SELECT buyer_id, vat_amount FROM invoices WHERE org_id = 'org_1'");
  for (auto row = vat->step(); row.ok() && *row; row = vat->step()) {
    f.balance[vat->get_int64(0)] -= vat->get_int64(1);
  }
  // Each customer and product is walked on its own before the steps are added up, since one
  // customer's positive custody must not cancel what another is owed. The inner map is sorted by
  // date text, which for YYYY-MM-DD is also calendar order.
  for (const auto& [key, days] : moves) {
    int64_t custody = 0;
    for (const auto& [day, kg] : days) {
      const int64_t next = custody + kg;
      auto& step = f.steps[day];
      // Splits the move at zero. Custody going from 500 to -300 lowers the held side by 500 (0 -
      // 500) and raises the owed side by 300 (300 - 0); going from 500 to 200 changes the held
      // side alone, by -300.
      step.first += std::max<int64_t>(next, 0) - std::max<int64_t>(custody, 0);
      step.second += std::max<int64_t>(-next, 0) - std::max<int64_t>(-custody, 0);
      custody = next;
    }
    // A pair that ends at zero is left out, so the server must not keep a custody row of zero for
    // it.
    if (custody != 0) f.custody[key] = custody;
  }
  // Days can cancel out, either within one customer or because one customer's gain meets another's
  // loss. Such a day is dropped here, so the stored table must not have a row of zeros for it.
  std::erase_if(f.steps, [](const auto& s) { return s.second.first == 0 && s.second.second == 0; });
  return f;
}

// A grower with about 300 lines over four months whose nut custody crosses
// zero now and then, a second grower, and two buyers (one invoiced).
class RunningFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    nut_ = testing::make_product(s_, {{"name", "Fındık"}, {"baseYieldRate", 50}, {"vatRate", 1}});
    kernel_ = testing::make_product(s_, {{"name", "İç"}, {"baseYieldRate", nullptr}});
    grower_ = testing::make_person(s_, "Ali", "Kaya");
    other_ = testing::make_person(s_, "Berk", "Ak");
    buyer_ = testing::make_company(s_, "Ordu Fındık A.Ş.");
    second_buyer_ = testing::make_company(s_, "Giresun Gıda Ltd.");
    std::vector<std::string> invoiced;
    // The modulo spreads the weights without randomness, so each run builds the same history. For
    // i = 20 the gross weight is 300 + 740 % 500 = 540. The differing periods of the branches give
    // days with one entry and days with several.
    for (int i = 0; i < 120; ++i) {
      const std::string d = day(i);
      add("deposit", "deposit", i,
          {{"counterpartyId", grower_},
           {"productId", nut_},
           {"grossWeightKg", 300 + 37 * i % 500},
           {"yieldRate", 48 + i % 7}});
      if (i % 3 == 1) {
        add("purchase", "purchase", i,
            {{"counterpartyId", grower_},
             {"productId", nut_},
             {"payableWeightKg", 500 + 53 * i % 700},
             {"unitPrice", 130 + i % 9}});
      }
      if (i % 4 == 0) {
        add("kernel", "deposit", i,
            {{"counterpartyId", grower_}, {"productId", kernel_}, {"grossWeightKg", 80 + i}});
      }
      if (i % 5 == 2)
        add("payout", "payout", i, {{"counterpartyId", grower_}, {"amount", 20000 + 17 * i}});
      if (i % 7 == 3)
        add("collection", "collection", i, {{"counterpartyId", grower_}, {"amount", 900 + i}});
      if (i % 6 == 5) {
        auto id = add("sale", "sale", i,
                      {{"counterpartyId", i % 12 == 5 ? buyer_ : second_buyer_},
                       {"productId", nut_},
                       {"grossWeightKg", 2000 + 10 * i},
                       {"unitPrice", 140}});
        // Picks the sales of days 5 and 17, both made to buyer_ and both dated before the invoice
        // of day 40.
        if (i % 12 == 5 && invoiced.size() < 2) invoiced.push_back(id);
      }
      if (i % 10 == 0) {
        add("other", "deposit", i,
            {{"counterpartyId", other_}, {"productId", nut_}, {"grossWeightKg", 700}});
      }
    }
    // The invoice brings VAT into the buyer's balance, the one part of it that does not come from
    // a ledger entry.
    auto invoice = s_.post("/api/v1/invoices", {{"buyerId", buyer_},
                                                {"invoiceNo", "F-1"},
                                                {"invoiceDate", day(40)},
                                                {"saleIds", invoiced},
                                                {"vatRate", 1}});
    ASSERT_EQ(invoice.status, 201) << invoice.body.dump();
  }

  static std::string day(int i) { return Day::parse("2024-08-01")->plus(i).to_string(); }

  // Records one entry of `kind` on day `i`; its id is kept under (tag, i).
  std::string add(const std::string& tag, const std::string& kind, int i, nlohmann::json body) {
    body["entryDate"] = day(i);
    auto r = s_.post("/api/v1/" + kind + "s", body);
    EXPECT_EQ(r.status, 201) << kind << " " << r.body.dump();
    if (r.status != 201) return "";
    const std::string id = r.data()["id"];
    // The tag is separate from the kind because several deposits can fall on one day: on day 0
    // there are "deposit", "kernel" and "other", which would overwrite each other under the kind
    // alone.
    ids_[{tag, i}] = id;
    return id;
  }

  std::string id(const std::string& tag, int i) { return ids_.at({tag, i}); }

  TestServer s_;
  std::string nut_, kernel_, grower_, other_, buyer_, second_buyer_;
  std::map<std::pair<std::string, int>, std::string> ids_;
};

// Writes in the middle matter because a day's step depends on the custody before it. With 100 in
// custody, a move of -300 gives steps of -100 held and +200 owed; once an earlier day gains 250,
// the same move goes from 350 to 50 and gives -300 held and 0 owed. One write can thus change the
// steps of later days too.
TEST_F(RunningFigures, EqualAFullRecomputeAfterEveryWriteInTheMiddleOfALongHistory) {
  ASSERT_EQ(stored(s_.database_path()), recomputed(s_.database_path())) << "as built";
  // Guards against an empty pass: with no rows on either side every comparison below would
  // succeed.
  ASSERT_FALSE(stored(s_.database_path()).steps.empty());

  struct Case {
    const char* what;
    std::function<testing::Response()> write;
    int status;
  };
  // Entries are named by their tag and day in the history built above.
  auto put = [&](const std::string& tag, const std::string& kind, int i, nlohmann::json body) {
    return s_.put("/api/v1/" + kind + "s/" + id(tag, i), body, std::nullopt);
  };
  auto del = [&](const std::string& tag, int i) {
    return s_.del("/api/v1/ledger-entries/" + id(tag, i), std::nullopt);
  };
  // Keeps the new id under the kind as tag, so a later case can delete the entry. The day must not
  // already have an entry under that tag, or its id is replaced; days -5, 30 and 130 are free for
  // the kinds posted there.
  auto post = [&](const std::string& kind, int i, nlohmann::json body) {
    body["entryDate"] = day(i);
    auto r = s_.post("/api/v1/" + kind + "s", body);
    if (r.status == 201) ids_[{kind, i}] = r.data()["id"];
    return r;
  };
  // The lambdas run only in the loop below, not while the table is built. That lets a case look up
  // an id which an earlier case creates, such as the deposit of day -5, and makes the order of the
  // rows significant.
  const Case cases[] = {
      {"a deposit dated before the first line",
       [&] {
         return post("deposit", -5,
                     {{"counterpartyId", grower_}, {"productId", nut_}, {"grossWeightKg", 1234.5}});
       },
       201},
      {"a backdated purchase that takes custody below zero from its day on",
       [&] {
         return post("purchase", 30,
                     {{"counterpartyId", grower_},
                      {"productId", nut_},
                      {"payableWeightKg", 25000},
                      {"unitPrice", 131}});
       },
       201},
      {"a purchase in the middle weighs more",
       [&] {
         return put("purchase", "purchase", 61,
                    {{"entryDate", day(61)}, {"payableWeightKg", 4321}, {"unitPrice", 133}});
       },
       200},
      {"a late deposit moves to an early day",
       [&] {
         return put("deposit", "deposit", 100,
                    {{"entryDate", day(7)}, {"grossWeightKg", 650}, {"yieldRate", 52}});
       },
       200},
      {"an early purchase moves to a late day",
       [&] {
         return put("purchase", "purchase", 4,
                    {{"entryDate", day(110)}, {"payableWeightKg", 800}, {"unitPrice", 135}});
       },
       200},
      {"a deposit in the middle is deleted", [&] { return del("deposit", 55); }, 204},
      {"the first line is deleted", [&] { return del("deposit", -5); }, 204},
      {"a sale moves to the other buyer and another day",
       [&] {
         // Day 23 belongs to second_buyer_ (23 % 12 is 11), so both buyers' balances have to
         // change. It is not one of the invoiced sales.
         return put("sale", "sale", 23,
                    {{"entryDate", day(50)},
                     {"counterpartyId", buyer_},
                     {"grossWeightKg", 2500},
                     {"unitPrice", 141}});
       },
       200},
      {"a payout moves earlier with another amount",
       [&] {
         return put("payout", "payout", 72, {{"entryDate", day(3)}, {"amount", 15000}});
       },
       200},
      {"a kernel deposit in the middle weighs less",
       [&] {
         return put("kernel", "deposit", 64, {{"entryDate", day(64)}, {"grossWeightKg", 10}});
       },
       200},
      {"the backdated purchase is deleted again", [&] { return del("purchase", 30); }, 204},
      {"a day's purchase equals its deposit, so the day moves nothing",
       [&] {
         // Reads the payable weight back from the server, since the deposit was entered as gross
         // weight and yield. With equal weights the grower's day nets to zero and its step row has
         // to disappear.
         const double deposited =
             s_.get("/api/v1/ledger-entries/" + id("deposit", 91)).data()["payableWeightKg"];
         return put("purchase", "purchase", 91,
                    {{"entryDate", day(91)}, {"payableWeightKg", deposited}, {"unitPrice", 130}});
       },
       200},
      {"a purchase after the last line",
       [&] {
         return post("purchase", 130,
                     {{"counterpartyId", grower_},
                      {"productId", nut_},
                      {"payableWeightKg", 100},
                      {"unitPrice", 140}});
       },
       201},
      {"the other grower's deposit moves into the grower's busiest days",
       [&] {
         // Day 61 already has a deposit and a purchase of the first grower, so one day row now
         // adds up two customers.
         return put("other", "deposit", 110, {{"entryDate", day(61)}, {"grossWeightKg", 900}});
       },
       200},
  };
  for (const auto& c : cases) {
    auto r = c.write();
    // Stops at the first failure, as the cases after it would start from a history they do not
    // expect.
    ASSERT_EQ(r.status, c.status) << c.what << ": " << r.body.dump();
    ASSERT_EQ(stored(s_.database_path()), recomputed(s_.database_path())) << c.what;
  }
}

}  // namespace
}  // namespace ledgora::api
