/*
 * Checks the statement endpoint over HTTP against figures worked out by hand. It records two
 * deposits, a purchase and a payout out of date order, reduces each returned line to a short
 * string, and compares whole lists, so order and values are tested together. The same records are
 * then read through narrower, empty and invalid day ranges.
 */
#include "api/statement.h"

#include <gtest/gtest.h>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// One line reduced to what the figures are about.
std::string summarize(const nlohmann::json& l) {
  // Null prints as "-", which keeps "no effect" apart from an effect of 0 in the expected strings.
  auto num = [](const nlohmann::json& v) { return v.is_null() ? std::string("-") : v.dump(); };
  return l["entryDate"].get<std::string>() + " " + l["type"].get<std::string>() +
         " w=" + num(l["weightDeltaKg"]) + " kg=" + num(l["runningDepositKg"]) +
         " b=" + num(l["balanceDelta"]) + " bal=" + num(l["runningBalance"]);
}

std::vector<std::string> lines(const testing::Response& r) {
  std::vector<std::string> out;
  for (const auto& l : r.data()) out.push_back(summarize(l));
  return out;
}

TEST(Statement, RunningValuesInChronologicalOrderWithOpeningBeforeFrom) {
  TestServer s;
  const std::string product = testing::make_product(s, {{"name", "Fındık"}, {"baseYieldRate", 50}});
  const std::string grower = testing::make_person(s, "Ali", "Kaya");
  const std::string base =
      R"({"counterpartyId": ")" + grower + R"(", "productId": ")" + product + "\"}";
  // Parses `base` afresh on each call, so fields added for one request do not leak into the next.
  auto with = [&](nlohmann::json extra) {
    nlohmann::json b = nlohmann::json::parse(base);
    b.update(extra);
    return b;
  };
  // Recorded out of order: the statement sorts by day.
  ASSERT_EQ(s.post("/api/v1/deposits", with({{"entryDate", "2024-09-04"}, {"grossWeightKg", 500}}))
                .status,
            201);
  // Yield 52 against the product's base of 50 credits 1000 × 52 / 50 = 1040 kg.
  ASSERT_EQ(s.post("/api/v1/deposits",
                   with({{"entryDate", "2024-09-01"}, {"grossWeightKg", 1000}, {"yieldRate", 52}}))
                .status,
            201);
  // 1200 kg at 40 is 48000. The two deposits total 1540 kg, but only 1040 is dated before this
  // purchase, so running custody drops to -160 until the later 500 brings it to 340.
  ASSERT_EQ(
      s.post("/api/v1/purchases",
             with({{"entryDate", "2024-09-02"}, {"payableWeightKg", 1200}, {"unitPrice", 40}}))
          .status,
      201);
  ASSERT_EQ(s.post("/api/v1/payouts",
                   {{"entryDate", "2024-09-03"}, {"counterpartyId", grower}, {"amount", 30000}})
                .status,
            201);

  auto all = s.get("/api/v1/counterparties/" + grower + "/statement");
  ASSERT_EQ(all.status, 200) << all.body.dump();
  EXPECT_EQ(lines(all),
            (std::vector<std::string>{"2024-09-01 deposit w=1040 kg=1040 b=- bal=0",
                                      "2024-09-02 purchase w=-1200 kg=-160 b=48000 bal=48000",
                                      "2024-09-03 payout w=- kg=- b=-30000 bal=18000",
                                      "2024-09-04 deposit w=500 kg=340 b=- bal=18000"}));
  EXPECT_EQ(all.data()[0]["yieldAdjustmentKg"], 40);
  // This deposit named no yield rate, and its payable weight equals the gross.
  EXPECT_EQ(all.data()[3]["yieldAdjustmentKg"], 0);

  // A window starts from what came before it.
  auto window =
      s.get("/api/v1/counterparties/" + grower + "/statement?from=2024-09-02&to=2024-09-03");
  // Both end days are included. The opening is 1040 kg and balance 0, so these lines match the
  // same days of the full statement.
  EXPECT_EQ(lines(window),
            (std::vector<std::string>{"2024-09-02 purchase w=-1200 kg=-160 b=48000 bal=48000",
                                      "2024-09-03 payout w=- kg=- b=-30000 bal=18000"}));
  // A range without lines gives an empty array, not an error, even though earlier records exist.
  EXPECT_EQ(s.get("/api/v1/counterparties/" + grower + "/statement?from=2024-09-05").data(),
            nlohmann::json::array());
  EXPECT_EQ(
      s.get("/api/v1/counterparties/" + grower + "/statement?from=2024-09-05&to=2024-09-01").key(),
      "VALIDATION_FAILED");
  EXPECT_EQ(s.get("/api/v1/counterparties/424242/statement").key(), "COUNTERPARTY_NOT_FOUND");
}

}  // namespace
}  // namespace ledgora::api
