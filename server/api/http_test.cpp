/*
 * Requests the same path with and without a token and checks that both replies report the
 * handler's time in milliseconds, with exactly three decimals.
 */
#include <gtest/gtest.h>

#include <regex>

#include "api/test_server.h"

namespace ledgora::api::testing {
namespace {

TEST(Http, EveryAnswerCarriesItsTimeInTheHandler) {
  TestServer s;
  const Response answered = s.get("/api/v1/products");
  // No headers means no token, so the 401 path must add the timing too.
  const Response refused = s.send("GET", "/api/v1/products", {});
  ASSERT_EQ(answered.status, 200);
  ASSERT_EQ(refused.status, 401);
  const std::regex timing(R"(app;dur=\d+\.\d{3})");
  for (const Response* r : {&answered, &refused}) {
    auto header = r->headers.find("Server-Timing");
    ASSERT_NE(header, r->headers.end()) << r->status;
    EXPECT_TRUE(std::regex_match(header->second, timing)) << header->second;
  }
}

}  // namespace
}  // namespace ledgora::api::testing
