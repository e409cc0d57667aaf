/*
 * Pins down which version strings check_version() accepts and which reason its error gives for the
 * ones it refuses.
 */
#include "sign_update/release.h"

#include <gtest/gtest.h>

namespace sign_update {
namespace {

TEST(CheckVersion, AcceptsSemanticVersionsWithoutBuildMetadata) {
  for (const char* version :
       {"0.3.0", "1.0.0", "10.20.30", "1.0.0-rc.1", "1.0.0-alpha-2.0.x", "2.0.0-0.3.7"}) {
    EXPECT_TRUE(check_version(version).ok()) << version;
  }
}

TEST(CheckVersion, RefusesEverythingElse) {
  // Numeric parts with a leading zero are refused too, in the core (01.0.0) and in the pre-release
  // (1.0.0-01).
  for (const char* version :
       {"", "1", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0-01",
        "1.0.0-rc..1", "1.0.0-rc_1", "1.0.0 ", "1.0.0-rc.1/x", "-1.0.0"}) {
    auto st = check_version(version);
    ASSERT_FALSE(st.ok()) << version;
    EXPECT_NE(st.error().message.find("is not a semantic version"), std::string::npos)
        << st.error().message;
  }
  // Build metadata is legal in a semantic version, so this refusal must give its own reason.
  auto build = check_version("1.0.0+build.5");
  ASSERT_FALSE(build.ok());
  EXPECT_NE(build.error().message.find("build metadata"), std::string::npos);
}

}  // namespace
}  // namespace sign_update
