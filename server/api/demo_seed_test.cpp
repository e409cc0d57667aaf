#include "api/demo_seed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

TEST(DemoSeed, FillsABelievableOrganizationOnceThroughTheApi) {
  testing::TestServer s;
  ASSERT_TRUE(seed_demo_business(s.database_path(), "org_demo", "user_admin").ok());
  const testing::Identity demo{.user = "user_admin", .org = "org_demo"};
  auto products = s.get("/api/v1/products", demo).data();
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0]["name"], "Fındık");
  EXPECT_EQ(products[0]["baseYieldRate"], 50);
  EXPECT_TRUE(products[1]["baseYieldRate"].is_null());
  EXPECT_FALSE(products[0]["currentPrice"].is_null());
  EXPECT_EQ(s.get("/api/v1/counterparties", demo).data()["totalItems"], 15);
  EXPECT_GT(s.get("/api/v1/ledger-entries", demo).data()["totalItems"].get<int>(), 150);
  EXPECT_EQ(s.get("/api/v1/invoices", demo).data()["totalItems"], 1);
  for (const char* type : {"deposit", "purchase", "sale", "payout", "collection"}) {
    EXPECT_GT(s.get(std::string("/api/v1/ledger-entries?type=") + type, demo).data()["totalItems"],
              0)
        << type;
  }
  // Someone owes us nuts, and the balance sheet has both money sides.
  auto sheet = s.get("/api/v1/analytics/balance-sheet", demo).data();
  EXPECT_FALSE(sheet["hazelnuts"][0]["receivable"].empty());
  EXPECT_FALSE(sheet["money"]["receivable"].empty());
  EXPECT_FALSE(sheet["money"]["payable"].empty());

  // A second run changes nothing.
  const auto before = s.get("/api/v1/ledger-entries", demo).data()["totalItems"];
  ASSERT_TRUE(seed_demo_business(s.database_path(), "org_demo", "user_admin").ok());
  EXPECT_EQ(s.get("/api/v1/ledger-entries", demo).data()["totalItems"], before);
}

// The season's prices move every day by a few percent, and every purchase
// and sale is made at its day's price, so the charts and the gain on the
// stock show a season rather than one flat price.
TEST(DemoSeed, PricesMoveDailyAndEachTradeIsAtItsDaysPrice) {
  testing::TestServer s;
  ASSERT_TRUE(seed_demo_business(s.database_path(), "org_demo", "user_admin").ok());
  const testing::Identity demo{.user = "user_admin", .org = "org_demo"};
  // Product → day → price; each day's is set at 08:00 in Istanbul (05:00 UTC).
  std::map<std::string, std::map<std::string, double>> prices;
  const auto products = s.get("/api/v1/products", demo).data();
  for (const auto& product : products) {
    const std::string id = product["id"];
    auto& days = prices[id];
    const auto listed = s.get("/api/v1/products/" + id + "/prices", demo).data();
    for (const auto& p : listed) {
      days[p["effectiveAt"].get<std::string>().substr(0, 10)] = p["unitPrice"];
    }
    ASSERT_GE(days.size(), 120u);
    double previous = 0;
    for (const auto& [day, price] : days) {
      if (previous > 0) {
        const double change = std::abs(price / previous - 1);
        EXPECT_GE(change, 0.001) << id << " " << day << ": no move from " << previous;
        EXPECT_LE(change, 0.03) << id << " " << day << ": " << previous << " → " << price;
      }
      previous = price;
    }
  }
  int trades = 0;
  for (const char* type : {"purchase", "sale"}) {
    auto page = s.get(std::string("/api/v1/ledger-entries?size=500&type=") + type, demo).data();
    ASSERT_LE(page["totalItems"].get<int>(), 500);
    for (const auto& e : page["items"]) {
      const auto& days = prices[e["productId"].get<std::string>()];
      const auto day = days.find(e["entryDate"].get<std::string>());
      ASSERT_NE(day, days.end()) << e.dump();
      EXPECT_EQ(e["unitPrice"], day->second) << type << " " << e["id"] << " on " << e["entryDate"];
      ++trades;
    }
  }
  EXPECT_GT(trades, 50);
  // Bought through a rising season: today's price is above the average cost.
  auto summary = s.get("/api/v1/analytics/summary", demo).data();
  const auto& nut = summary["products"][0];
  EXPECT_GT(nut["currentUnitPrice"].get<double>(), nut["averageUnitCost"].get<double>())
      << summary.dump();
}

}  // namespace
}  // namespace ledgora::api
