/*
 * Drives the ledger through its HTTP API on a test server and checks the figures, error keys and
 * versions that come back. Every test starts from the fixture's product, grower and buyer, posts
 * entries, and reads the effect from the response, the entry, the counterparty, the journal or the
 * analytics summary. A positive balance is money owed to the counterparty, a negative one money
 * they owe; custody is kilograms deposited less kilograms purchased and may also go below zero.
 * Updates carry the version they expect, so the order of writes within a test matters.
 */
#include "api/ledger_entries.h"

#include <gtest/gtest.h>

#include <thread>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// GoogleTest builds a new fixture object for each test. The absolute totals asserted below, such
// as two or six journal entries, rely on nothing carrying over from another test.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a base yield of 50, one point of yield is worth 2 % of the gross weight, which keeps
    // the expected weights easy to check by hand.
    product_ =
        testing::make_product(s_, {{"name", "Fındık"}, {"baseYieldRate", 50}, {"vatRate", 1}});
    // Purchases and sales sent without a unitPrice fall back to this price, so 42.50 recurs in
    // expected amounts. A failed ASSERT here also keeps the test body from running against a
    // product without a price.
    ASSERT_EQ(s_.post("/api/v1/products/" + product_ + "/prices", {{"unitPrice", 42.5}}).status,
              201);
    grower_ = testing::make_person(s_, "Ali", "Kaya");
    buyer_ = testing::make_company(s_, "Ordu Fındık A.Ş.");
  }

  // Returns the response unchecked so that callers can test refusals as well as successes. The
  // yield is a JSON value rather than a double so that nullptr can be sent as an explicit null.
  testing::Response deposit(double gross, nlohmann::json yield,
                            const std::string& day = "2024-09-02") {
    // The voucher number is sent on every deposit so that the editing test can see it cleared by
    // an update that omits it.
    return s_.post("/api/v1/deposits", {{"entryDate", day},
                                        {"counterpartyId", grower_},
                                        {"productId", product_},
                                        {"grossWeightKg", gross},
                                        {"yieldRate", yield},
                                        {"voucherNo", "F-1"},
                                        {"notes", nullptr}});
  }
  // Asks the server again on each call, so a balance or custody read after a write includes that
  // write.
  nlohmann::json grower() { return s_.get("/api/v1/counterparties/" + grower_).data(); }

  TestServer s_;
  std::string product_, grower_, buyer_;
};

// Payable weight is gross × yield / base, rounded to hundredths of a kilogram: 333.33 × 48.5 / 50
// = 323.3301 gives 323.33.
TEST_F(LedgerTest, DepositPayableWeightFromYieldAgainstBaseYield) {
  struct Case {
    double gross;
    nlohmann::json yield;
    double payable;
  } cases[] = {
      {1000, 52, 1040},        // (52 − 50) × %2 × 1,000 kg = +40 kg
      {333.33, 48.5, 323.33},  // 323.3301 → 323.33
      {500, nullptr, 500},     // no yield: payable = gross
      {750, 50, 750},          // yield equal to the base
      {0.01, 75, 0.02},        // 0.015 rounds half up
  };
  // All rows go to the same grower and product, so their payable weights add up to the custody
  // checked after the loop, 2,613.35 kg. Adding a row means extending that sum too.
  for (const auto& c : cases) {
    auto r = deposit(c.gross, c.yield);
    // A refused deposit has no figures to compare, so this stops the test, while the EXPECTs below
    // let the remaining rows run.
    ASSERT_EQ(r.status, 201) << r.body.dump();
    EXPECT_EQ(r.data()["payableWeightKg"], c.payable) << c.gross;
    EXPECT_EQ(r.data()["baseYieldRate"], 50);
    EXPECT_EQ(r.data()["type"], "deposit");
    EXPECT_EQ(r.data()["counterpartyName"], "Ali Kaya");
  }
  // Custody is the sum of the payable weights; money is untouched.
  EXPECT_EQ(grower()["deposits"][0]["depositKg"], 1040 + 323.33 + 500 + 750 + 0.02);
  EXPECT_EQ(grower()["balance"], 0);
}

TEST_F(LedgerTest, RefusalsOfRecording) {
  // This product has neither a base yield nor a market price, so it can provoke both of the
  // refusals that follow.
  const std::string plain = testing::make_product(s_, {{"name", "Kabuklu"}});
  auto no_base = s_.post("/api/v1/deposits", {{"entryDate", "2024-09-02"},
                                              {"counterpartyId", grower_},
                                              {"productId", plain},
                                              {"grossWeightKg", 100},
                                              {"yieldRate", 52}});
  EXPECT_EQ(no_base.status, 422);
  EXPECT_EQ(no_base.key(), "PRODUCT_HAS_NO_BASE_YIELD");
  EXPECT_EQ(no_base.details(),
            (std::vector<std::string>{"yieldRate: The product has no base yield"}));

  // The payable weight is given directly and no yield is sent, which leaves the missing price as
  // the only reason to refuse.
  auto no_price = s_.post("/api/v1/purchases", {{"entryDate", "2024-09-02"},
                                                {"counterpartyId", grower_},
                                                {"productId", plain},
                                                {"payableWeightKg", 100}});
  EXPECT_EQ(no_price.key(), "MARKET_PRICE_NOT_SET");

  // One request breaks four rules, two of them just past the limit: a yield of 100.01 against 100
  // and 51 characters against 50. The details must report all four together, and the vector
  // comparison also fixes their order.
  auto invalid = s_.post("/api/v1/deposits", {{"counterpartyId", grower_},
                                              {"productId", product_},
                                              {"grossWeightKg", -1},
                                              {"yieldRate", 100.01},
                                              {"voucherNo", std::string(51, 'x')}});
  EXPECT_EQ(invalid.key(), "VALIDATION_FAILED");
  EXPECT_EQ(invalid.details(),
            (std::vector<std::string>{"entryDate: must not be null",
                                      "voucherNo: size must be between 0 and 50",
                                      "grossWeightKg: must be greater than 0",
                                      "yieldRate: must be less than or equal to 100"}));

  EXPECT_EQ(s_.post("/api/v1/payouts",
                    {{"entryDate", "2024-09-02"}, {"counterpartyId", "999"}, {"amount", 10}})
                .key(),
            "COUNTERPARTY_NOT_FOUND");
  EXPECT_EQ(s_.post("/api/v1/sales",
                    {{"entryDate", "2024-09-02"}, {"productId", "999"}, {"grossWeightKg", 10}})
                .key(),
            "PRODUCT_NOT_FOUND");
  // Stays last because it removes the fixture's grower, whom the requests above need. A deleted
  // counterparty is then refused with the same key as an id that never existed.
  ASSERT_EQ(s_.del("/api/v1/counterparties/" + grower_, 1).status, 204);
  EXPECT_EQ(deposit(10, nullptr).key(), "COUNTERPARTY_NOT_FOUND");
}

TEST_F(LedgerTest, PurchaseBeyondCustodyAndMoneyBalance) {
  ASSERT_EQ(deposit(1000, 52).status, 201);  // custody 1,040 kg
  // Buying 1,200 kg against a custody of 1,040 kg is accepted: custody does not cap a purchase, it
  // just turns negative.
  auto purchase = s_.post("/api/v1/purchases", {{"entryDate", "2024-09-03"},
                                                {"counterpartyId", grower_},
                                                {"productId", product_},
                                                {"payableWeightKg", 1200},
                                                {"unitPrice", 40}});
  ASSERT_EQ(purchase.status, 201) << purchase.body.dump();
  EXPECT_EQ(purchase.data()["amount"], 48000);
  // Without a price the current market price (42.50) is used: 1.5 × 42.5 = 63.75.
  auto priced = s_.post("/api/v1/purchases", {{"entryDate", "2024-09-03"},
                                              {"counterpartyId", grower_},
                                              {"productId", product_},
                                              {"payableWeightKg", 1.5}});
  EXPECT_EQ(priced.data()["unitPrice"], 42.5);
  EXPECT_EQ(priced.data()["amount"], 63.75);
  // Payouts lower what is owed to the grower and collections raise it. Neither names a product, so
  // custody must stay as the purchases left it.
  ASSERT_EQ(s_.post("/api/v1/payouts",
                    {{"entryDate", "2024-09-04"}, {"counterpartyId", grower_}, {"amount", 30000}})
                .status,
            201);
  ASSERT_EQ(s_.post("/api/v1/collections",
                    {{"entryDate", "2024-09-05"}, {"counterpartyId", grower_}, {"amount", 500.5}})
                .status,
            201);
  auto g = grower();
  // 48,000 + 63.75 − 30,000 + 500.50: we owe the grower 18,564.25.
  EXPECT_EQ(g["balance"], 18564.25);
  // 1,040 − 1,200 − 1.5: the grower owes us 161.5 kg.
  EXPECT_EQ(g["deposits"], (nlohmann::json{{{"productId", product_}, {"depositKg", -161.5}}}));
}

TEST_F(LedgerTest, DirectPurchaseRecordsDepositAndPurchase) {
  auto r = s_.post("/api/v1/direct-purchases", {{"entryDate", "2024-09-02"},
                                                {"counterpartyId", grower_},
                                                {"productId", product_},
                                                {"grossWeightKg", 1.5},
                                                {"yieldRate", 50},
                                                {"unitPrice", 0.33}});
  ASSERT_EQ(r.status, 201) << r.body.dump();
  // The yield equals the base, so 1.5 × 50 / 50 leaves 1.5 kg, and both halves must carry that
  // same payable weight.
  EXPECT_EQ(r.data()["deposit"]["payableWeightKg"], 1.5);
  EXPECT_EQ(r.data()["purchase"]["payableWeightKg"], 1.5);
  EXPECT_EQ(r.data()["purchase"]["amount"], 0.5);  // 0.495 rounds half up
  // The deposit adds 1.5 kg and the purchase takes 1.5 kg away. A product whose custody is zero is
  // left out of the list rather than shown with 0, hence the empty array below.
  auto g = grower();
  EXPECT_EQ(g["balance"], 0.5);
  EXPECT_EQ(g["deposits"], nlohmann::json::array());  // custody unchanged in net
  // The pair is stored as two ordinary entries, so the journal counts both.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries").data()["totalItems"], 2);
}

TEST_F(LedgerTest, EditingKeepsTheEntrysBaseYieldAndVersions) {
  auto first = deposit(1000, 52);
  const std::string id = first.data()["id"];
  // The product's base yield changes; the existing entry keeps 50.
  ASSERT_EQ(
      s_.put("/api/v1/products/" + product_, {{"name", "Fındık"}, {"baseYieldRate", 40}}, 1).status,
      200);
  // Recomputing with the new base would give 1,000 × 52 / 40 = 1,300 kg, so 1,040 shows that the
  // stored entry was left alone.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + id).data()["payableWeightKg"], 1040);
  // A new deposit takes the current base of 40, which turns the same gross weight and yield into
  // 1,300 kg.
  EXPECT_EQ(deposit(1000, 52).data()["payableWeightKg"], 1300);

  // The body names neither product nor counterparty; the entry keeps its own. The weight is worked
  // out from the stored base, 2,000 × 52 / 50 = 2,080 kg, where the product's present base would
  // give 2,600.
  auto edited =
      s_.put("/api/v1/deposits/" + id,
             {{"entryDate", "2024-09-03"}, {"grossWeightKg", 2000}, {"yieldRate", 52}}, 1);
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  EXPECT_EQ(edited.data()["payableWeightKg"], 2080);
  EXPECT_EQ(edited.data()["baseYieldRate"], 50);
  EXPECT_EQ(edited.data()["version"], 2);
  EXPECT_EQ(edited.data()["voucherNo"], nullptr);  // the body's fields replace the old ones
  EXPECT_EQ(grower()["deposits"][0]["depositKg"], 2080 + 1300);
  // Index 0 is enough because this test has just the fixture's product. Stock is checked beside
  // custody since an edit or delete must correct both.
  auto stock = [&] { return s_.get("/api/v1/analytics/summary").data()["products"][0]["stockKg"]; };
  EXPECT_EQ(stock(), 2080 + 1300);

  // The edit above moved the entry to version 2, so sending version 1 again is refused and the
  // weight of 1 kg is not applied.
  EXPECT_EQ(s_.put("/api/v1/deposits/" + id, {{"entryDate", "2024-09-03"}, {"grossWeightKg", 1}}, 1)
                .key(),
            "PRECONDITION_FAILED");
  // Each kind has its own path: a deposit is no purchase.
  EXPECT_EQ(
      s_.put("/api/v1/purchases/" + id, {{"entryDate", "2024-09-03"}, {"payableWeightKg", 1}}, 2)
          .key(),
      "LEDGER_ENTRY_NOT_FOUND");
  // Delete needs no version and recomputes custody.
  EXPECT_EQ(s_.del("/api/v1/ledger-entries/" + id, std::nullopt).status, 204);
  EXPECT_EQ(grower()["deposits"][0]["depositKg"], 1300);
  EXPECT_EQ(stock(), 1300);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + id).key(), "LEDGER_ENTRY_NOT_FOUND");
}

TEST_F(LedgerTest, SalesWithAndWithoutBuyer) {
  // Neither a buyer nor a price is sent: the weight becomes 1,000 × 51 / 50 = 1,020 kg and the
  // price comes from the product.
  auto anonymous = s_.post("/api/v1/sales", {{"entryDate", "2024-09-02"},
                                             {"productId", product_},
                                             {"grossWeightKg", 1000},
                                             {"yieldRate", 51}});
  ASSERT_EQ(anonymous.status, 201) << anonymous.body.dump();
  EXPECT_TRUE(anonymous.data()["counterpartyId"].is_null());
  EXPECT_TRUE(anonymous.data()["counterpartyName"].is_null());
  EXPECT_EQ(anonymous.data()["payableWeightKg"], 1020);
  EXPECT_EQ(anonymous.data()["amount"], 43350);  // 1,020 × 42.50
  // Giving the sale a buyer puts its amount on the buyer's debt.
  const std::string id = anonymous.data()["id"];
  // Leaving out yieldRate drops the old 51, so the payable weight is the gross 1,000 kg and the
  // amount 1,000 × 40 = 40,000. A sale lowers the balance, so the buyer's debt reads as −40,000.
  auto with_buyer = s_.put("/api/v1/sales/" + id,
                           {{"entryDate", "2024-09-02"},
                            {"counterpartyId", buyer_},
                            {"grossWeightKg", 1000},
                            {"unitPrice", 40}},
                           1);
  ASSERT_EQ(with_buyer.status, 200) << with_buyer.body.dump();
  EXPECT_EQ(s_.get("/api/v1/counterparties/" + buyer_).data()["balance"], -40000);
  // And removing the buyer again clears it.
  ASSERT_EQ(s_.put("/api/v1/sales/" + id,
                   {{"entryDate", "2024-09-02"}, {"grossWeightKg", 1000}, {"unitPrice", 40}}, 2)
                .status,
            200);
  // The new body no longer names the buyer, so the update has to take the amount off the
  // counterparty stored on the old entry.
  EXPECT_EQ(s_.get("/api/v1/counterparties/" + buyer_).data()["balance"], 0);
}

TEST_F(LedgerTest, JournalIsNewestFirstWithFiltersAndPages) {
  const std::string other = testing::make_person(s_, "Veli", "Demir");
  // One deposit per day, from 100 to 500 kg. The date is built by appending to a fixed zero, so
  // the loop must stay within single-digit days.
  for (int day = 1; day <= 5; ++day) {
    ASSERT_EQ(deposit(100 * day, nullptr, "2024-09-0" + std::to_string(day)).status, 201);
  }
  // Recorded last but dated in the middle. It would head the list if recording order decided, and
  // it shares its day with a deposit, which exercises the tie-break.
  ASSERT_EQ(s_.post("/api/v1/payouts",
                    {{"entryDate", "2024-09-03"}, {"counterpartyId", other}, {"amount", 10}})
                .status,
            201);
  // Six entries in pages of three make two pages; totalItems counts all matches, not just those on
  // the page.
  auto all = s_.get("/api/v1/ledger-entries?size=3");
  EXPECT_EQ(all.data()["totalItems"], 6);
  EXPECT_EQ(all.data()["totalPages"], 2);
  std::vector<std::string> days;
  for (const auto& e : all.data()["items"])
    days.push_back(e["entryDate"].get<std::string>() + " " + e["type"].get<std::string>());
  // Same day: the later recorded first.
  EXPECT_EQ(days, (std::vector<std::string>{"2024-09-05 deposit", "2024-09-04 deposit",
                                            "2024-09-03 payout"}));

  // Both bounds are inclusive: the deposit of the 2nd, plus the deposit and the payout of the 3rd,
  // make three.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?from=2024-09-02&to=2024-09-03").data()["totalItems"], 3);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?type=payout").data()["totalItems"], 1);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?counterpartyId=" + other)
                .data()["items"][0]["counterpartyName"],
            "Veli Demir");
  // A page past the end is an empty list, not an error, whereas an unknown type or an impossible
  // month is refused.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?page=9").data()["items"], nlohmann::json::array());
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?type=invoice").key(), "VALIDATION_FAILED");
  EXPECT_EQ(s_.get("/api/v1/ledger-entries?from=2024-13-01").key(), "VALIDATION_FAILED");
}

// 2^53 hundredths is the largest figure a JSON number carries exactly.
constexpr const char* kTooLarge = "result out of range: at most 90071992547409.92";

// The purchase, sale and direct purchase each come to 10^19 ₺, or 10^21 hundredths, which does not
// even fit in 64 bits. The limit therefore has to be tested before the result is narrowed, or a
// wrapped value could pass as a valid amount.
TEST_F(LedgerTest, FiguresPastTheExactJsonRangeAreRefusedAndNothingIsStored) {
  const std::string tiny_base =
      testing::make_product(s_, {{"name", "Ölçüsüz"}, {"baseYieldRate", 0.01}});
  // The field is the input the error must be attached to: the price when the amount is too large,
  // the gross weight when the payable weight is.
  struct Case {
    std::string path;
    nlohmann::json body;
    std::string field;
  } cases[] = {
      // 1,000,000,000 kg at 10,000,000,000 ₺ once answered 201 with 20,037,642,052,068.97.
      {"/api/v1/purchases",
       {{"counterpartyId", grower_},
        {"productId", product_},
        {"payableWeightKg", 1e9},
        {"unitPrice", 1e10}},
       "unitPrice"},
      {"/api/v1/sales",
       {{"counterpartyId", buyer_},
        {"productId", product_},
        {"grossWeightKg", 1e9},
        {"unitPrice", 1e10}},
       "unitPrice"},
      {"/api/v1/direct-purchases",
       {{"counterpartyId", grower_},
        {"productId", product_},
        {"grossWeightKg", 1e9},
        {"unitPrice", 1e10}},
       "unitPrice"},
      // A yield of 100 against a base of 0.01 counts 10,000 times the gross weight.
      {"/api/v1/deposits",
       {{"counterpartyId", grower_},
        {"productId", tiny_base},
        {"grossWeightKg", 999999999999.99},
        {"yieldRate", 100}},
       "grossWeightKg"},
  };
  for (auto& c : cases) {
    // The date is common to all rows and is added here, which is why the loop takes each case by
    // non-const reference.
    c.body["entryDate"] = "2024-09-02";
    auto r = s_.post(c.path, c.body);
    EXPECT_EQ(r.status, 400) << c.path << " " << r.body.dump();
    // Without error details there is nothing more to compare, so the loop moves on and still tries
    // the other paths.
    if (r.status != 400) continue;
    EXPECT_EQ(r.key(), "VALIDATION_FAILED");
    EXPECT_EQ(r.details(), std::vector<std::string>{c.field + ": " + kTooLarge}) << c.path;
  }
  // Zero entries also covers the direct purchase: its deposit half, 1,000,000,000 kg, is within
  // range by itself and must not remain when the purchase half is refused.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries").data()["totalItems"], 0);
  EXPECT_EQ(grower()["balance"], 0);
  EXPECT_EQ(grower()["deposits"], nlohmann::json::array());
  EXPECT_EQ(s_.get("/api/v1/counterparties/" + buyer_).data()["balance"], 0);

  // An update past the range leaves the entry as it was.
  auto small = s_.post("/api/v1/purchases", {{"entryDate", "2024-09-02"},
                                             {"counterpartyId", grower_},
                                             {"productId", product_},
                                             {"payableWeightKg", 10},
                                             {"unitPrice", 40}});
  ASSERT_EQ(small.status, 201) << small.body.dump();
  const std::string id = small.data()["id"];
  // The version sent is the current one, so the figure alone can cause the refusal.
  auto big =
      s_.put("/api/v1/purchases/" + id,
             {{"entryDate", "2024-09-02"}, {"payableWeightKg", 1e9}, {"unitPrice", 1e10}}, 1);
  EXPECT_EQ(big.status, 400) << big.body.dump();
  // Amount 10 × 40 = 400 and version 1 together show that neither the figures nor the version
  // moved.
  auto stored = s_.get("/api/v1/ledger-entries/" + id).data();
  EXPECT_EQ(stored["amount"], 400);
  EXPECT_EQ(stored["version"], 1);
}

// Here each entry is valid by itself and the refusal comes from a total it would push past the
// limit of about 90 trillion.
TEST_F(LedgerTest, RunningFiguresPastTheExactRangeAreRefused) {
  // 5,000,000,000 kg at 10,000 ₺: 50 trillion ₺, within range once but not
  // twice (the product's purchase total, as the grower's balance, would pass it).
  auto purchase = [&](const std::string& product) {
    return s_.post("/api/v1/purchases", {{"entryDate", "2024-09-02"},
                                         {"counterpartyId", grower_},
                                         {"productId", product},
                                         {"payableWeightKg", 5e9},
                                         {"unitPrice", 1e4}});
  };
  ASSERT_EQ(purchase(product_).status, 201);
  auto second = purchase(product_);
  EXPECT_EQ(second.status, 400) << second.body.dump();
  EXPECT_EQ(second.body["error"]["details"][0]["field"], "unitPrice");
  // Still the 50 trillion of the first purchase, so the refused one added nothing.
  EXPECT_EQ(grower()["balance"], 5e13);

  // Custody: 500,000,000,000 kg at a yield of 1 against a base of 0.01 counts 50 trillion kg.
  const std::string tiny_base =
      testing::make_product(s_, {{"name", "Ölçüsüz"}, {"baseYieldRate", 0.01}});
  auto deposit_big = [&] {
    return s_.post("/api/v1/deposits", {{"entryDate", "2024-09-02"},
                                        {"counterpartyId", grower_},
                                        {"productId", tiny_base},
                                        {"grossWeightKg", 5e11},
                                        {"yieldRate", 1}});
  };
  ASSERT_EQ(deposit_big().status, 201);
  auto again = deposit_big();
  EXPECT_EQ(again.status, 400) << again.body.dump();
  EXPECT_EQ(again.body["error"]["details"][0]["field"], "grossWeightKg");
  // Index 0 is the fixture's product, whose custody is negative after the purchase above; the
  // product with the tiny base comes second.
  const nlohmann::json custody = grower()["deposits"];
  EXPECT_EQ(custody[1], (nlohmann::json{{"productId", tiny_base}, {"depositKg", 5e13}}));

  // The balance alone: another product's purchase would owe the grower 100 trillion ₺.
  const std::string other = testing::make_product(s_, {{"name", "Kabuklu"}});
  auto third = purchase(other);
  EXPECT_EQ(third.status, 400) << third.body.dump();
  EXPECT_EQ(third.body["error"]["details"][0]["field"], "unitPrice");
  // Deleting the sale that offset a purchase would leave 100 trillion ₺ owed.
  auto sale = s_.post("/api/v1/sales", {{"entryDate", "2024-09-03"},
                                        {"counterpartyId", grower_},
                                        {"productId", product_},
                                        {"grossWeightKg", 5e9},
                                        {"unitPrice", 1e4}});
  // The sale to the grower brings the balance from 50 trillion to 0, which makes room for the
  // purchase that was refused a moment ago.
  ASSERT_EQ(sale.status, 201) << sale.body.dump();
  ASSERT_EQ(purchase(other).status, 201);
  EXPECT_EQ(grower()["balance"], 5e13);
  auto removed =
      s_.del("/api/v1/ledger-entries/" + sale.data()["id"].get<std::string>(), std::nullopt);
  EXPECT_EQ(removed.status, 400) << removed.body.dump();
  // A delete has no body field to blame, so the error names the id.
  EXPECT_EQ(removed.body["error"]["details"][0]["field"], "id");
  EXPECT_EQ(grower()["balance"], 5e13);
}

TEST_F(LedgerTest, DeletedIdsAreNeverGivenAgain) {
  // The deleted entry is the newest one, the case in which numbering by highest existing id plus
  // one would hand the same id out again.
  const std::string first = deposit(100, nullptr).data()["id"];
  ASSERT_EQ(s_.del("/api/v1/ledger-entries/" + first, std::nullopt).status, 204);
  const std::string second = deposit(200, nullptr).data()["id"];
  EXPECT_NE(second, first);
  // A client still holding the deleted id cannot remove the new entry with it.
  EXPECT_EQ(s_.del("/api/v1/ledger-entries/" + first, std::nullopt).status, 404);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + second).status, 200);
}

TEST_F(LedgerTest, TwoUpdatesWithTheSameVersionOneWinsOneIsRefused) {
  const std::string id = deposit(100, nullptr).data()["id"];
  // Sized before the threads start, so each writes its own element and no lock is needed.
  std::vector<int> statuses(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value because the loop changes it while the threads run. The rest
    // is captured by reference and outlives them, since they are joined below.
    threads.emplace_back([&, i] {
      statuses[i] = s_.put("/api/v1/deposits/" + id,
                           {{"entryDate", "2024-09-02"}, {"grossWeightKg", 200 + i}}, 1)
                        .status;
    });
  }
  for (auto& t : threads) t.join();
  // Either thread may win, so the statuses are sorted before comparing: one 200 and one 412.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<int>{200, 412}));
  // Version 2 rather than 3 confirms that just one update was applied.
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + id).data()["version"], 2);
}

}  // namespace
}  // namespace ledgora::api
