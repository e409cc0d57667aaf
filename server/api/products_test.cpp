/*
 * Runs the product and price endpoints through a test server, with a new one in each test, so ids,
 * versions and names start afresh. The cases follow the roles allowed to write, the exact
 * validation messages, name conflicts and stale versions, and which price counts as current or
 * falls in a range of Istanbul days. One case also reads the analytics price history, which has to
 * agree with the prices entered here.
 */
#include "api/products.h"

#include <gtest/gtest.h>

#include "api/calendar.h"
#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::Identity;
using testing::TestServer;

// A second user with the plain member role; calls that name no identity use the server's default,
// which may create products.
const Identity kMember{.user = "user_2", .role = "org:member"};

TEST(Products, OnlyAdministratorsCreateChangeOrDelete) {
  TestServer s;
  auto refused = s.post("/api/v1/products", {{"name", "Fındık"}}, kMember);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.key(), "ORG_ADMIN_REQUIRED");
  const std::string id = testing::make_product(s, {{"name", "Fındık"}, {"baseYieldRate", 50}});
  // Body and version are both valid for the stored product, so the role alone can be the cause of
  // the refusal.
  EXPECT_EQ(s.put("/api/v1/products/" + id, {{"name", "X"}}, 1, kMember).key(),
            "ORG_ADMIN_REQUIRED");
  EXPECT_EQ(s.del("/api/v1/products/" + id, 1, kMember).key(), "ORG_ADMIN_REQUIRED");
  // Members read products and enter prices.
  EXPECT_EQ(s.get("/api/v1/products", kMember).data().size(), 1u);
  EXPECT_EQ(s.post("/api/v1/products/" + id + "/prices", {{"unitPrice", 42.5}}, kMember).status,
            201);
}

TEST(Products, BodyRulesAndDuplicateNames) {
  TestServer s;
  struct Case {
    nlohmann::json body;
    std::vector<std::string> details;
  } cases[] = {
      {{{"name", "  "}}, {"name: must not be blank"}},
      {{{"name", "A"}, {"baseYieldRate", 100.5}},
       {"baseYieldRate: must be less than or equal to 100"}},
      {{{"name", "A"}, {"baseYieldRate", 0}}, {"baseYieldRate: must be greater than 0"}},
      {{{"name", "A"}, {"baseYieldRate", 50.555}},
       {"baseYieldRate: numeric value out of bounds (<12 digits>.<2 digits> expected)"}},
      {{{"name", "A"}, {"vatRate", 101}}, {"vatRate: must be less than or equal to 100"}},
  };
  // The whole list of details is compared, so an additional message fails a case as much as a
  // wrong one.
  for (const auto& c : cases) {
    auto r = s.post("/api/v1/products", c.body);
    EXPECT_EQ(r.key(), "VALIDATION_FAILED") << c.body.dump();
    EXPECT_EQ(r.details(), c.details) << c.body.dump();
  }
  // Covers what is accepted at the edges: blanks around the name are trimmed, 100 is still within
  // the limit, and an explicit null counts as no VAT rate.
  auto made = s.post("/api/v1/products",
                     {{"name", " Fındık "}, {"baseYieldRate", 100}, {"vatRate", nullptr}});
  ASSERT_EQ(made.status, 201) << made.body.dump();
  EXPECT_EQ(made.data()["name"], "Fındık");
  EXPECT_EQ(made.data()["baseYieldRate"], 100);
  EXPECT_TRUE(made.data()["vatRate"].is_null());
  EXPECT_TRUE(made.data()["currentPrice"].is_null());
  // The first name was sent with blanks around it, so the conflict also shows that the trimmed
  // form is what was stored.
  auto dup = s.post("/api/v1/products", {{"name", "Fındık"}});
  EXPECT_EQ(dup.status, 409);
  EXPECT_EQ(dup.key(), "CONFLICT");
  const std::string other = testing::make_product(s, {{"name", "Kabuklu"}});
  // Version 1 is right here, so the refusal comes from the name. The failed update leaves the
  // version at 1, which is why the 2 sent next is stale although its name is free.
  EXPECT_EQ(s.put("/api/v1/products/" + other, {{"name", "Fındık"}}, 1).key(), "CONFLICT");
  EXPECT_EQ(s.put("/api/v1/products/" + other, {{"name", "Kabuksuz"}, {"vatRate", 1}}, 2).key(),
            "PRECONDITION_FAILED");
}

TEST(Products, CurrentPriceIsTheLatestInForceAndHistoryListsChangesInRange) {
  TestServer s;
  const std::string id = testing::make_product(s, {{"name", "Fındık"}, {"baseYieldRate", 50}});
  const std::string prices = "/api/v1/products/" + id + "/prices";
  ASSERT_EQ(s.post(prices, {{"unitPrice", 40}, {"effectiveAt", "2024-09-30T21:00:00.000Z"}}).status,
            201);
  ASSERT_EQ(s.post(prices, {{"unitPrice", 42.5}, {"effectiveAt", "2024-10-05T09:00:00Z"}}).status,
            201);
  // Without effectiveAt the price holds from the moment of the request, later than both 2024
  // prices.
  auto now = s.post(prices, {{"unitPrice", 45.25}});
  ASSERT_EQ(now.status, 201);
  // A price set to take effect tomorrow is not the current one yet.
  const std::string tomorrow = format_instant(now_ms() + 86400000);
  ASSERT_EQ(s.post(prices, {{"unitPrice", 99}, {"effectiveAt", tomorrow}}).status, 201);

  // Four prices are stored by now; 99 is not yet in force and 45.25 is the newest of the other
  // three.
  auto product = s.get("/api/v1/products/" + id);
  EXPECT_EQ(product.data()["currentPrice"]["unitPrice"], 45.25);
  EXPECT_EQ(product.data()["currentPrice"]["effectiveAt"], now.data()["effectiveAt"]);

  // 2024-10-01 in Istanbul begins at 21:00 UTC the day before, so the first price is inside.
  auto range = s.get(prices + "?from=2024-10-01&to=2024-10-05");
  // The price of 5 October at 09:00 UTC is inside too, because the last day counts in full; the
  // two later prices are not.
  ASSERT_EQ(range.status, 200);
  ASSERT_EQ(range.data().size(), 2u);
  EXPECT_EQ(range.data()[0]["unitPrice"], 40);
  EXPECT_EQ(range.data()[0]["effectiveAt"], "2024-09-30T21:00:00.000Z");
  EXPECT_EQ(range.data()[1]["unitPrice"], 42.5);
  // Each date is valid alone; only their order is refused.
  EXPECT_EQ(s.get(prices + "?from=2024-10-02&to=2024-10-01").details(),
            (std::vector<std::string>{"from: must not be after to"}));

  // Starting a day later moves the price of 40 out of the range, so it is reported as the one in
  // force at the start, and only the change to 42.5 remains in the list.
  auto history =
      s.get("/api/v1/analytics/prices?productId=" + id + "&from=2024-10-02&to=2024-10-31");
  ASSERT_EQ(history.status, 200) << history.body.dump();
  EXPECT_EQ(history.data()["priceAtStart"], 40);
  ASSERT_EQ(history.data()["marketPrices"].size(), 1u);
  EXPECT_EQ(history.data()["marketPrices"][0]["unitPrice"], 42.5);

  // Both fields are wrong at once, and the messages come in the order the handler reads the
  // fields.
  auto refused = s.post(prices, {{"unitPrice", 0}, {"effectiveAt", "yesterday"}});
  EXPECT_EQ(refused.details(),
            (std::vector<std::string>{"unitPrice: must be greater than 0",
                                      "effectiveAt: must be an ISO-8601 instant"}));
  // The body is valid, so the request gets past validation and fails on the product, which does
  // not exist on this server.
  EXPECT_EQ(s.post("/api/v1/products/77/prices", {{"unitPrice", 1}}).key(), "PRODUCT_NOT_FOUND");
}

}  // namespace
}  // namespace ledgora::api
