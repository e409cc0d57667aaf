/*
 * Checks both reports through HTTP calls against figures worked out by hand. The fixture books the
 * same five entries before each test through the public routes, so the tests also cover the totals
 * that those writes maintain. Its parties are chosen to land on different sides: one is owed money
 * but owes nuts, one the reverse, and one only owes money.
 */
#include "api/balances.h"

#include <gtest/gtest.h>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// grower A: 1,000 kg at 52 in (1,040), 1,200 bought at 40 → owes us 160 kg, we owe 48,000
// grower B: 3,000 kg in, paid 500 in advance → we hold 3,000 kg, B owes 500
// buyer C: bought 1,000 kg at 41 → owes 41,000
class BalanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base yield of 50 is what turns the first grower's 1,000 kg at 52 into 1,000 × 52 / 50 =
    // 1,040 payable kilograms.
    p_ = testing::make_product(s_, {{"name", "Fındık"}, {"baseYieldRate", 50}});
    // Gets no price and no entries here, so it shows what an untouched product looks like.
    q_ = testing::make_product(s_, {{"name", "Kabuklu"}});
    // Differs from the trade prices 40 and 41, so a report that used one of those as the current
    // price would fail.
    ASSERT_EQ(s_.post("/api/v1/products/" + p_ + "/prices", {{"unitPrice", 42.5}}).status, 201);
    a_ = testing::make_person(s_, "Ali", "Kaya");
    b_ = testing::make_person(s_, "Berk", "Ak");
    c_ = testing::make_company(s_, "Çınar Gıda");
    post("/api/v1/deposits",
         {{"counterpartyId", a_}, {"productId", p_}, {"grossWeightKg", 1000}, {"yieldRate", 52}});
    post("/api/v1/purchases",
         {{"counterpartyId", a_}, {"productId", p_}, {"payableWeightKg", 1200}, {"unitPrice", 40}});
    post("/api/v1/deposits", {{"counterpartyId", b_}, {"productId", p_}, {"grossWeightKg", 3000}});
    post("/api/v1/payouts", {{"counterpartyId", b_}, {"amount", 500}});
    post("/api/v1/sales",
         {{"counterpartyId", c_}, {"productId", p_}, {"grossWeightKg", 1000}, {"unitPrice", 41}});
  }
  // All entries share one date. A failed ASSERT leaves only this helper, and the printed body
  // shows why the server refused.
  void post(const std::string& path, nlohmann::json body) {
    body["entryDate"] = "2024-09-02";
    auto r = s_.post(path, body);
    ASSERT_EQ(r.status, 201) << r.body.dump();
  }
  TestServer s_;
  std::string p_, q_, a_, b_, c_;
};

// The amount is a double, but nlohmann::json compares numbers by value, so it also equals an
// integer in the answer.
nlohmann::json line(const std::string& id, const std::string& name, const std::string& kind,
                    double amount) {
  return {{"counterpartyId", id}, {"name", name}, {"kind", kind}, {"amount", amount}};
}

TEST_F(BalanceTest, BalanceSheetSidesTotalsAndStock) {
  auto r = s_.get("/api/v1/analytics/balance-sheet");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  const auto& money = r.data()["money"];
  // Comparing whole arrays checks the order as well: 41,000 has to come before 500.
  EXPECT_EQ(money["receivable"], (nlohmann::json{line(c_, "Çınar Gıda", "company", 41000),
                                                 line(b_, "Berk Ak", "person", 500)}));
  EXPECT_EQ(money["payable"], (nlohmann::json{line(a_, "Ali Kaya", "person", 48000)}));
  EXPECT_EQ(money["totalReceivable"], 41500);
  EXPECT_EQ(money["totalPayable"], 48000);
  const auto& nuts = r.data()["hazelnuts"];
  ASSERT_EQ(nuts.size(), 2u);
  EXPECT_EQ(nuts[0]["productName"], "Fındık");
  EXPECT_EQ(nuts[0]["receivable"], (nlohmann::json{line(a_, "Ali Kaya", "person", 160)}));
  EXPECT_EQ(nuts[0]["payable"], (nlohmann::json{line(b_, "Berk Ak", "person", 3000)}));
  EXPECT_EQ(nuts[0]["totalReceivableKg"], 160);
  EXPECT_EQ(nuts[0]["totalPayableKg"], 3000);
  EXPECT_EQ(nuts[0]["stockKg"], 3040);  // 1,040 + 3,000 in, 1,000 sold
  EXPECT_EQ(nuts[1]["productName"], "Kabuklu");
  EXPECT_EQ(nuts[1]["receivable"], nlohmann::json::array());
  EXPECT_EQ(nuts[1]["stockKg"], 0);
  EXPECT_TRUE(r.data()["asOf"].is_string());
}

TEST_F(BalanceTest, SummaryPerProduct) {
  auto r = s_.get("/api/v1/analytics/summary");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  EXPECT_EQ(r.data()["totalPayable"], 48000);
  EXPECT_EQ(r.data()["totalReceivable"], 41500);
  const auto& p = r.data()["products"][0];
  EXPECT_EQ(p["productId"], p_);
  EXPECT_EQ(p["stockKg"], 3040);
  EXPECT_EQ(p["depositedKg"], 3000);
  EXPECT_EQ(p["depositReceivableKg"], 160);
  EXPECT_EQ(p["ownedKg"], 200);  // 3,040 − 3,000 + 160 = bought 1,200 − sold 1,000
  EXPECT_EQ(p["purchasedKg"], 1200);
  EXPECT_EQ(p["soldKg"], 1000);
  // 48,000 paid for 1,200 kg.
  EXPECT_EQ(p["averageUnitCost"], 40);
  EXPECT_EQ(p["currentUnitPrice"], 42.5);
  // 200 kg owned × 42.5, the posted price, not the average cost.
  EXPECT_EQ(p["stockValue"], 8500);
  const auto& q = r.data()["products"][1];
  EXPECT_EQ(q["stockKg"], 0);
  EXPECT_TRUE(q["averageUnitCost"].is_null());
  EXPECT_TRUE(q["currentUnitPrice"].is_null());
  EXPECT_TRUE(q["stockValue"].is_null());
}

TEST_F(BalanceTest, StockValuePastInt64IsNotWrapped) {
  // 999,999,999,999.99 kg bought at 0.01 ₺, then priced at 999,999,999,999.99 ₺:
  // kg × price is past 2^63 and once wrapped around.
  ASSERT_EQ(s_.post("/api/v1/products/" + q_ + "/prices", {{"unitPrice", 0.01}}).status, 201);
  // The quantity bought equals the quantity brought in, so custody ends at zero and the whole
  // stock is owned.
  post("/api/v1/deposits",
       {{"counterpartyId", a_}, {"productId", q_}, {"grossWeightKg", 999999999999.99}});
  post("/api/v1/purchases",
       {{"counterpartyId", a_}, {"productId", q_}, {"payableWeightKg", 999999999999.99}});
  // Posted only after the purchase, so that the purchase is booked at the low price and just the
  // valuation gets huge.
  ASSERT_EQ(s_.post("/api/v1/products/" + q_ + "/prices", {{"unitPrice", 999999999999.99}}).status,
            201);
  auto r = s_.get("/api/v1/analytics/summary");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  const auto& q = r.data()["products"][1];
  EXPECT_EQ(q["ownedKg"], 999999999999.99);
  const double expected = 999999999999.99 * 999999999999.99;
  // The exact product has far more digits than a double can hold, so the tolerance is relative.
  EXPECT_NEAR(q["stockValue"].get<double>(), expected, expected * 1e-12);
}

// The deleted grower accounts for 500 of the money total and for all 3,000 kg, so leaving deleted
// customers out would give 41,000 and 0.
TEST_F(BalanceTest, DeletedCustomersKeepCountingInTheBalanceSheet) {
  ASSERT_EQ(s_.del("/api/v1/counterparties/" + b_, 1).status, 204);
  auto r = s_.get("/api/v1/analytics/balance-sheet");
  EXPECT_EQ(r.data()["money"]["totalReceivable"], 41500);
  EXPECT_EQ(r.data()["hazelnuts"][0]["totalPayableKg"], 3000);
}

}  // namespace
}  // namespace ledgora::api
