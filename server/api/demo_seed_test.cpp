#include "api/demo_seed.h"

#include <gtest/gtest.h>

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
    EXPECT_GT(s.get(std::string("/api/v1/ledger-entries?type=") + type, demo).data()["totalItems"], 0)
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

}  // namespace
}  // namespace ledgora::api
