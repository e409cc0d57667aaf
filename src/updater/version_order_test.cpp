/*
 * Runs is_newer over pairs of versions with a known answer, then over texts that must not parse.
 * The pairs share one parameterized test, so a new rule needs only a new row.
 */
#include "updater/version_order.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* offered;
  const char* running;
  bool newer;
};

class IsNewerTest : public testing::TestWithParam<Case> {};

TEST_P(IsNewerTest, ComparesBySemanticPrecedence) {
  const auto& c = GetParam();
  auto result = updater::is_newer(c.offered, c.running);
  // The assertion has to stop the test here, because the next line dereferences the result.
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, c.newer) << c.offered << " vs " << c.running;
}

// The last pre-release row pins the rule that numeric identifiers sort below words, so "alpha" is
// newer than "1".
INSTANTIATE_TEST_SUITE_P(
    Versions, IsNewerTest,
    testing::Values(
        Case{"0.3.0", "0.2.0", true}, Case{"0.2.0", "0.2.0", false}, Case{"0.1.9", "0.2.0", false},
        Case{"0.2.1", "0.2.0", true}, Case{"1.0.0", "0.99.99", true},
        // Numbers, not text: 10 > 9.
        Case{"0.10.0", "0.9.0", true}, Case{"0.2.10", "0.2.9", true},
        // A pre-release precedes its release and follows the previous one.
        Case{"0.3.0-rc.1", "0.2.0", true}, Case{"0.3.0-rc.1", "0.3.0", false},
        Case{"0.3.0", "0.3.0-rc.1", true}, Case{"0.3.0-rc.2", "0.3.0-rc.10", false},
        Case{"0.3.0-rc.10", "0.3.0-rc.2", true}, Case{"0.3.0-beta", "0.3.0-alpha", true},
        Case{"0.3.0-alpha.1", "0.3.0-alpha", true}, Case{"0.3.0-alpha", "0.3.0-1", true},
        // Build metadata does not count.
        Case{"0.2.0+build.7", "0.2.0", false}));

TEST(IsNewerTest, FailsOnAVersionThatIsNotSemantic) {
  // The running version is valid throughout, so a failure can come only from the offered text.
  for (const char* bad : {"", "0.3", "v0.3.0", "0.3.0.1", "01.2.3", "0.3.x", "0.3.0-"}) {
    EXPECT_FALSE(updater::is_newer(bad, "0.2.0").ok()) << bad;
  }
}

}  // namespace
