/*
 * Checks when --automation takes effect, first with the permission passed in, then with the
 * build's own default.
 */
#include "lib/application.h"

#include <gtest/gtest.h>

#include "ledgora/build_settings.h"

namespace ledgora {
namespace {

// Passing `allowed` explicitly lets one build cover both kinds. The "--automation=1" row pins the
// exact match.
TEST(LaunchOptionsTest, AutomationOnlyWhereTheBuildAllowsIt) {
  const struct {
    std::vector<std::string> args;
    bool allowed;
    bool automation;
  } cases[] = {
      {{}, true, false},
      {{"--automation"}, true, true},
      {{"--other", "--automation"}, true, true},
      {{"--automation=1"}, true, false},
      {{"--automation"}, false, false},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_launch_options(c.args, c.allowed).automation, c.automation)
        << testing::PrintToString(c.args) << " allowed=" << c.allowed;
  }
}

TEST(LaunchOptionsTest, ReleaseBuildsNeverAllowAutomation) {
  if (settings::kProfile == "release") {
    EXPECT_FALSE(kAutomationAllowed);
    // Leaves out the second argument on purpose, so that the default kAutomationAllowed is tested
    // too.
    EXPECT_FALSE(parse_launch_options({"--automation"}).automation);
  } else {
    // The tests drive this build through WebDriver.
    EXPECT_TRUE(kAutomationAllowed);
  }
}

}  // namespace
}  // namespace ledgora
