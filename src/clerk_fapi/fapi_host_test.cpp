/*
 * Checks the host rule through the three-argument overload with fixed values, so the result does
 * not depend on the build settings.
 */
#include "clerk_fapi/fapi_host.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* host;
  bool accepted;
};

class FapiHostTest : public testing::TestWithParam<Case> {};

TEST_P(FapiHostTest, AppliesProductionHostAndDevSuffix) {
  EXPECT_EQ(
      clerk_fapi::is_fapi_host(GetParam().host, "clerk.ledgora.com.tr", ".clerk.accounts.dev"),
      GetParam().accepted)
      << GetParam().host;
}

// The near misses matter most: "evilclerk.accounts.dev" has no dot before "clerk", and
// ".clerk.accounts.dev" is exactly as long as the suffix, so the strict size comparison refuses
// it.
INSTANTIATE_TEST_SUITE_P(Hosts, FapiHostTest,
                         testing::Values(Case{"clerk.ledgora.com.tr", true},
                                         Case{"happy-cat-12.clerk.accounts.dev", true},
                                         Case{"a.b.clerk.accounts.dev", true},
                                         // The bare suffix domain is no instance.
                                         Case{"clerk.accounts.dev", false},
                                         Case{".clerk.accounts.dev", false},
                                         Case{"evilclerk.accounts.dev", false},
                                         Case{"clerk.accounts.dev.evil.com", false},
                                         Case{"x.clerk.ledgora.com.tr", false},
                                         Case{"clerk.ledgora.com.tr.evil.com", false},
                                         // Exact and case-sensitive: hosts arrive lower-cased.
                                         Case{"Clerk.Ledgora.com.tr", false}, Case{"", false}));

// Without the empty checks in is_fapi_host, "" would equal an empty production host, and
// "anything.example" would pass because every string ends with "".
TEST(FapiHostTest, EmptyRuleValuesMatchNothing) {
  EXPECT_FALSE(clerk_fapi::is_fapi_host("", "", ""));
  EXPECT_FALSE(clerk_fapi::is_fapi_host("anything.example", "", ""));
}

}  // namespace
