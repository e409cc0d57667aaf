/*
 * Checks which ports, states and challenges the parser accepts, and the exact callback addresses
 * built from an accepted request.
 */
#include "authorize_request.h"

#include <gtest/gtest.h>

namespace ledgora::web {
namespace {

// Count first, then character: 32 and 43 are the exact lengths the parser demands.
const std::string kState(32, 'S');
const std::string kChallenge(43, 'c');

TEST(AuthorizeRequest, AcceptsTheProgramsValues) {
  auto r = parse_authorize_request("54321", kState, kChallenge);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->port, 54321);
  EXPECT_EQ(callback_url(r.value(), "abc"),
            "http://127.0.0.1:54321/callback?code=abc&state=" + kState);
  EXPECT_EQ(cancel_url(r.value()),
            "http://127.0.0.1:54321/callback?error=access_denied&state=" + kState);
}

TEST(AuthorizeRequest, RejectsBadPortsStatesAndChallenges) {
  struct Case {
    std::string port, state, challenge;
  };
  // Each row spoils one value and keeps the other two valid, so the failure can only come from
  // that one. The rows with "=", "+" and "&" have the right length and fail for the character
  // alone.
  const Case cases[] = {
      {"0", kState, kChallenge},
      {"65536", kState, kChallenge},
      {"", kState, kChallenge},
      {"-1", kState, kChallenge},
      {"080", kState, kChallenge},
      {"12a", kState, kChallenge},
      {"1", kState + "x", kChallenge},
      {"1", std::string(31, 'S'), kChallenge},
      {"1", std::string(31, 'S') + "=", kChallenge},
      {"1", kState, std::string(42, 'c') + "+"},
      {"1", kState, std::string(42, 'c')},
      {"1", std::string(31, 'S') + "&", kChallenge},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(parse_authorize_request(c.port, c.state, c.challenge).ok())
        << c.port << " " << c.state << " " << c.challenge;
  }
  // The lowest and highest valid ports, next to the refused 0 and 65536 above.
  EXPECT_TRUE(parse_authorize_request("1", kState, kChallenge).ok());
  EXPECT_TRUE(parse_authorize_request("65535", kState, kChallenge).ok());
}

}  // namespace
}  // namespace ledgora::web
