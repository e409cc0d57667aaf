/*
 * Checks the analytics routes through their HTTP interface: each test books entries on a
 * TestServer, reads the figures back and compares them with sums worked out by hand. Many of the
 * dates sit on the edges of weeks, months or seasons, where a row could slip into the wrong
 * bucket. Two tests book amounts so large that 64-bit arithmetic on their sums would overflow.
 * Refused parameters are checked by error key and, in places, by the exact detail text.
 */
#include "api/analytics.h"

#include <gtest/gtest.h>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// gtest builds a new fixture, and with it a new TestServer, for each test. The tests count on
// starting without entries: the seasons route, for one, takes no range and would pick up any left
// over.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base yield of 50 sets the payable weight: a deposit at 52 counts 52/50 of its gross, so
    // 1,000 kg becomes 1,040. One without a yield counts in full.
    p_ = testing::make_product(s_, {{"name", "Fındık"}, {"baseYieldRate", 50}});
    a_ = testing::make_person(s_, "Ali", "Kaya");
    b_ = testing::make_person(s_, "Berk", "Ak");
  }
  // `yield` is JSON and not a number, so that a test can pass nullptr for a deposit without one.
  void deposit(const std::string& cp, const std::string& day, double kg, nlohmann::json yield) {
    post("/api/v1/deposits", {{"entryDate", day},
                              {"counterpartyId", cp},
                              {"productId", p_},
                              {"grossWeightKg", kg},
                              {"yieldRate", yield}});
  }
  void post(const std::string& path, const nlohmann::json& body) {
    auto r = s_.post(path, body);
    // A failed ASSERT leaves this helper but not the test that called it. A refused entry is
    // therefore marked as a failure here, and the test goes on to its own checks.
    ASSERT_EQ(r.status, 201) << r.body.dump();
  }
  TestServer s_;
  std::string p_, a_, b_;
};

TEST_F(AnalyticsTest, ActivityHasEveryPeriodWithWeeksFromMonday) {
  // A Tuesday and a Wednesday, both in the week of Monday 2024-09-02.
  deposit(a_, "2024-09-03", 1000, 52);
  deposit(a_, "2024-09-04", 500, nullptr);
  post("/api/v1/purchases", {{"entryDate", "2024-09-16"},
                             {"counterpartyId", a_},
                             {"productId", p_},
                             {"payableWeightKg", 100},
                             {"unitPrice", 40}});
  // The 22nd is a Sunday, the last day of its week and of the range asked for below, so this
  // payout shows that `to` is included.
  post("/api/v1/payouts", {{"entryDate", "2024-09-22"}, {"counterpartyId", a_}, {"amount", 300}});
  post("/api/v1/collections",
       {{"entryDate", "2024-09-17"}, {"counterpartyId", a_}, {"amount", 50}});

  auto r = s_.get("/api/v1/analytics/activity?from=2024-09-03&to=2024-09-22&bucket=week");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  const auto& w = r.data();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0]["period"], "2024-09-02");
  EXPECT_EQ(w[0]["depositCount"], 2);
  EXPECT_EQ(w[0]["depositedGrossKg"], 1500);
  // 1,000 × 52/50 + 500 = 1,540.
  EXPECT_EQ(w[0]["depositedPayableKg"], 1540);
  EXPECT_EQ(w[0]["averageYieldRate"], 52);  // over the deposits that have a yield
  EXPECT_EQ(w[1]["period"], "2024-09-09");
  EXPECT_EQ(w[1]["depositCount"], 0);
  // Without deposits there is nothing to average, so the rate is null while the count is 0.
  EXPECT_TRUE(w[1]["averageYieldRate"].is_null());
  EXPECT_EQ(w[2]["purchasedKg"], 100);
  EXPECT_EQ(w[2]["purchasedAmount"], 4000);
  EXPECT_EQ(w[2]["payoutAmount"], 300);
  EXPECT_EQ(w[2]["collectionAmount"], 50);

  auto months =
      s_.get("/api/v1/analytics/activity?from=2024-08-15&to=2024-10-10&bucket=month").data();
  ASSERT_EQ(months.size(), 3u);
  // The range starts on the 15th, yet the period carries the first day of its month.
  EXPECT_EQ(months[0]["period"], "2024-08-01");
  EXPECT_EQ(months[1]["depositedPayableKg"], 1540);
  EXPECT_EQ(months[2]["period"], "2024-10-01");

  auto days = s_.get("/api/v1/analytics/activity?from=2024-09-03&to=2024-09-04&bucket=day").data();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[1]["depositedGrossKg"], 500);

  // Two years by day make 365 + 366 = 731 steps.
  auto too_many = s_.get("/api/v1/analytics/activity?from=2023-01-01&to=2024-12-31&bucket=day");
  EXPECT_EQ(too_many.key(), "VALIDATION_FAILED");
  EXPECT_EQ(too_many.details(),
            (std::vector<std::string>{"bucket: range has more than 400 steps"}));
  EXPECT_EQ(s_.get("/api/v1/analytics/activity?bucket=year").key(), "VALIDATION_FAILED");
}

TEST_F(AnalyticsTest, PositionsAtTheEndOfEachPeriod) {
  deposit(a_, "2024-08-20", 400, nullptr);  // before the range: counted in the first period
  deposit(a_, "2024-09-03", 1000, nullptr);
  // A has 400 + 1,000 = 1,400 kg in custody by now.
  post("/api/v1/purchases", {{"entryDate", "2024-09-10"},
                             {"counterpartyId", a_},
                             {"productId", p_},
                             {"payableWeightKg", 1500},
                             {"unitPrice", 40}});  // 100 kg beyond custody
  deposit(b_, "2024-09-11", 200, nullptr);
  // A sale lowers the stock and leaves custody alone, so in the last week only ownedKg moves:
  // 1,500 - 300.
  post("/api/v1/sales",
       {{"entryDate", "2024-09-17"}, {"productId", p_}, {"grossWeightKg", 300}, {"unitPrice", 41}});
  auto r = s_.get("/api/v1/analytics/positions?from=2024-09-02&to=2024-09-22&bucket=week");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  std::vector<std::string> got;
  for (const auto& p : r.data()) {
    // The figures are compared as JSON text, so whole numbers must come out as 1400 and not as
    // 1400.0.
    got.push_back(p["period"].get<std::string>() + " " + p["depositedKg"].dump() + " " +
                  p["ownedKg"].dump());
  }
  // Week 1: 1,400 held. Week 2: A owes 100, B has 200 → held 200, owned 1,600 − 200 + 100.
  // Week 3: 300 sold → owned 1,200.
  EXPECT_EQ(got, (std::vector<std::string>{"2024-09-02 1400 0", "2024-09-09 200 1500",
                                           "2024-09-16 200 1200"}));
}

TEST_F(AnalyticsTest, YieldDistributionBandsIncludeEmptyOnesBetween) {
  // A yield on a band's lower edge belongs to that band, so 50 goes to 50-51.
  deposit(a_, "2024-09-03", 100, 50);
  deposit(a_, "2024-09-03", 200, 52.5);
  // Shares band 52-53 with 52.5, which makes 200 + 300 = 500 kg in two deposits.
  deposit(b_, "2024-09-03", 300, 52.99);
  deposit(b_, "2024-09-03", 400, 54);
  deposit(b_, "2024-09-03", 999, nullptr);  // no yield: not in any band
  auto r = s_.get("/api/v1/analytics/yield-distribution?from=2024-09-01&to=2024-09-30&width=1");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  std::vector<std::string> got;
  for (const auto& b : r.data()) {
    got.push_back(b["lower"].dump() + "-" + b["upper"].dump() + ":" + b["grossWeightKg"].dump() +
                  "/" + b["depositCount"].dump());
  }
  // The list begins and ends with bands in use; 51-52 and 53-54 are empty but lie between them.
  EXPECT_EQ(got, (std::vector<std::string>{"50-51:100/1", "51-52:0/0", "52-53:500/2", "53-54:0/0",
                                           "54-55:400/1"}));
  EXPECT_EQ(s_.get("/api/v1/analytics/yield-distribution?width=0").key(), "VALIDATION_FAILED");
}

TEST_F(AnalyticsTest, RankingByMeasureLargestFirst) {
  deposit(a_, "2024-09-03", 1000, nullptr);
  deposit(b_, "2024-09-03", 3000, nullptr);
  post("/api/v1/purchases", {{"entryDate", "2024-09-04"},
                             {"counterpartyId", a_},
                             {"productId", p_},
                             {"payableWeightKg", 1000},
                             {"unitPrice", 40}});
  post("/api/v1/purchases", {{"entryDate", "2024-10-04"},
                             {"counterpartyId", b_},
                             {"productId", p_},
                             {"payableWeightKg", 100},
                             {"unitPrice", 40}});
  // B is owed 100 × 40 = 4,000 and is paid 10,000, so the balance goes to -6,000. That makes B the
  // one receivable below.
  post("/api/v1/payouts", {{"entryDate", "2024-10-04"}, {"counterpartyId", b_}, {"amount", 10000}});
  auto rank = [&](const std::string& q) {
    std::vector<std::string> out;
    auto resp = s_.get("/api/v1/analytics/counterparties?" + q);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(resp.status, 200) << resp.body.dump();
    for (const auto& i : resp.data()) {
      out.push_back(i["name"].get<std::string>() + "=" + i["value"].dump());
    }
    return out;
  };
  // No dates are given, so the September and the October purchase both count.
  EXPECT_EQ(rank("metric=purchased_kg"),
            (std::vector<std::string>{"Ali Kaya=1000", "Berk Ak=100"}));
  EXPECT_EQ(rank("metric=purchased_kg&from=2024-10-01&to=2024-10-31"),
            (std::vector<std::string>{"Berk Ak=100"}));
  // B's 4,000 is cut off by the limit.
  EXPECT_EQ(rank("metric=purchased_amount&limit=1"), (std::vector<std::string>{"Ali Kaya=40000"}));
  // B has 3,000 - 100 = 2,900 kg left.
  EXPECT_EQ(rank("metric=deposited_kg"),
            (std::vector<std::string>{"Berk Ak=2900"}));  // A has none left
  // A's 1,000 × 40 is still unpaid. B's balance is negative and so not listed.
  EXPECT_EQ(rank("metric=payable"), (std::vector<std::string>{"Ali Kaya=40000"}));
  EXPECT_EQ(rank("metric=receivable"), (std::vector<std::string>{"Berk Ak=6000"}));
  EXPECT_EQ(s_.get("/api/v1/analytics/counterparties?metric=best").key(), "VALIDATION_FAILED");
  EXPECT_EQ(s_.get("/api/v1/analytics/counterparties?limit=0").key(), "VALIDATION_FAILED");
}

TEST_F(AnalyticsTest, SeasonsRunFromAugustToJuly) {
  // This and the next deposit fall on the first and the last day of one season.
  deposit(a_, "2023-08-01", 1000, 52);  // 2023/24
  deposit(a_, "2024-07-31", 1000, 48);  // still 2023/24
  post("/api/v1/purchases", {{"entryDate", "2024-07-31"},
                             {"counterpartyId", a_},
                             {"productId", p_},
                             {"payableWeightKg", 300},
                             {"unitPrice", 0.33}});
  deposit(a_, "2024-08-01", 500, nullptr);  // 2024/25
  auto r = s_.get("/api/v1/analytics/seasons");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  ASSERT_EQ(r.data().size(), 2u);
  const auto& first = r.data()[0];
  EXPECT_EQ(first["season"], "2023/24");
  EXPECT_EQ(first["depositedPayableKg"], 2000);  // 1,040 + 960
  EXPECT_EQ(first["averageYieldRate"], 50);
  EXPECT_EQ(first["purchasedKg"], 300);
  // 300 × 0.33 = 99, and dividing by the 300 kg again must give back exactly 0.33.
  EXPECT_EQ(first["purchasedAmount"], 99);
  EXPECT_EQ(first["averagePurchasePrice"], 0.33);
  EXPECT_EQ(r.data()[1]["season"], "2024/25");
  // The one deposit of 2024/25 has no yield, and nothing was purchased, so both averages are null
  // and not 0.
  EXPECT_TRUE(r.data()[1]["averageYieldRate"].is_null());
  EXPECT_TRUE(r.data()[1]["averagePurchasePrice"].is_null());
  // A well-formed id that matches no product has its own key, apart from VALIDATION_FAILED.
  EXPECT_EQ(s_.get("/api/v1/analytics/seasons?productId=999").key(), "PRODUCT_NOT_FOUND");
}

TEST_F(AnalyticsTest, TenLargestDepositsLeaveActivityAndSeasonsReadable) {
  // Ten times 999,999,999,999.99 kg at a yield of 100: the yield-weighted sum
  // alone is past 2^63, which once answered 500 on every call.
  for (int i = 0; i < 10; ++i) deposit(a_, "2024-09-03", 999999999999.99, 100);
  // In hundredths one deposit adds about 10^14 × 10^4 = 10^18 to the weighted sum. 2^63 is about
  // 9.22 × 10^18, so one fits and ten do not.
  auto activity = s_.get("/api/v1/analytics/activity?from=2024-09-02&to=2024-09-08&bucket=week");
  ASSERT_EQ(activity.status, 200) << activity.body.dump();
  const auto& week = activity.data()[0];
  EXPECT_EQ(week["depositCount"], 10);
  EXPECT_EQ(week["depositedGrossKg"], 9999999999999.9);
  // Twice the gross, as a yield of 100 is double the base of 50.
  EXPECT_EQ(week["depositedPayableKg"], 19999999999999.8);
  EXPECT_EQ(week["averageYieldRate"], 100);

  auto seasons = s_.get("/api/v1/analytics/seasons");
  ASSERT_EQ(seasons.status, 200) << seasons.body.dump();
  EXPECT_EQ(seasons.data()[0]["depositedPayableKg"], 19999999999999.8);
  EXPECT_EQ(seasons.data()[0]["averageYieldRate"], 100);

  auto bands = s_.get("/api/v1/analytics/yield-distribution?from=2024-09-01&to=2024-09-30");
  ASSERT_EQ(bands.status, 200) << bands.body.dump();
  // Without a width the bands are 1 wide. Index 0 is the lowest band in use, here 99-100, which
  // also takes a yield of exactly 100.
  EXPECT_EQ(bands.data()[0]["grossWeightKg"], 9999999999999.9);
}

TEST_F(AnalyticsTest, SeasonAveragesOverSumsPastInt64Hold) {
  // Eleven purchases of 90 trillion ₺ each (one per product and grower, so
  // that every stored figure stays in range): the season's amount times 100
  // is past 2^63, and the average price once came out negative.
  for (int i = 0; i < 11; ++i) {
    // One purchase is 9e9 × 1e4 = 9e13 ₺, or 9e15 in hundredths. Eleven make 9.9e16, and times 100
    // that is 9.9e18, past 2^63 at about 9.22e18. Ten would give 9e18 and still fit, so fewer
    // rounds of this loop would no longer reach the case.
    const std::string product = testing::make_product(s_, {{"name", "Ürün " + std::to_string(i)}});
    const std::string grower = testing::make_person(s_, "Üretici", std::to_string(i));
    post("/api/v1/purchases", {{"entryDate", "2024-09-04"},
                               {"counterpartyId", grower},
                               {"productId", product},
                               {"payableWeightKg", 9e9},
                               {"unitPrice", 1e4}});
  }
  auto r = s_.get("/api/v1/analytics/seasons");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  const auto& season = r.data()[0];
  EXPECT_EQ(season["purchasedKg"], 9.9e10);
  EXPECT_EQ(season["purchasedAmount"], 9.9e14);
  EXPECT_EQ(season["averagePurchasePrice"], 1e4);

  auto activity = s_.get("/api/v1/analytics/activity?from=2024-09-02&to=2024-09-08&bucket=week");
  ASSERT_EQ(activity.status, 200) << activity.body.dump();
  // The plain sum, 11 × 9e13, with no division involved.
  EXPECT_EQ(activity.data()[0]["purchasedAmount"], 9.9e14);
}

TEST_F(AnalyticsTest, PriceHistoryAveragesPurchasesPerDay) {
  post("/api/v1/purchases", {{"entryDate", "2024-09-04"},
                             {"counterpartyId", a_},
                             {"productId", p_},
                             {"payableWeightKg", 100},
                             {"unitPrice", 40}});
  // The plain mean of 40 and 44 is 42, so the expected 43 can come only from weighting by the 100
  // and 300 kg.
  post("/api/v1/purchases", {{"entryDate", "2024-09-04"},
                             {"counterpartyId", b_},
                             {"productId", p_},
                             {"payableWeightKg", 300},
                             {"unitPrice", 44}});
  auto r = s_.get("/api/v1/analytics/prices?productId=" + p_ + "&from=2024-09-01&to=2024-09-30");
  ASSERT_EQ(r.status, 200) << r.body.dump();
  // This test sets no market price, so none was in force when the range began.
  EXPECT_TRUE(r.data()["priceAtStart"].is_null());
  EXPECT_EQ(
      r.data()["purchasePrices"],
      (nlohmann::json{{{"date", "2024-09-04"}, {"averageUnitPrice", 43}}}));  // weighted by kg
  EXPECT_EQ(s_.get("/api/v1/analytics/prices").details(),
            (std::vector<std::string>{"productId: must not be null"}));
}

}  // namespace
}  // namespace ledgora::api
