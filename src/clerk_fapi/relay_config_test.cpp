/*
 * Checks how make_relay_config treats the extra CA (none, valid, not PEM) and that
 * build_relay_config passes on the settings of this build. The tests read real files: the system's
 * CA file and, if the build names one, the local CA file.
 */
#include "clerk_fapi/relay_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ledgora/build_settings.h"

namespace {

TEST(RelayConfigTest, WithoutExtraCaUsesTheSystemStoreAsIs) {
  const auto config = clerk_fapi::make_relay_config("h", ".s", "");
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(config->ca_bundle, nullptr);
}

TEST(RelayConfigTest, ExtraCaIsAddedToTheSystemStore) {
  // The body is no real certificate; this is enough because only the BEGIN marker is looked for.
  const std::string extra = "-----BEGIN CERTIFICATE-----\nLOCAL\n-----END CERTIFICATE-----\n";
  const auto config = clerk_fapi::make_relay_config("h", ".s", extra);
  ASSERT_TRUE(config.ok()) << config.error().message;
  ASSERT_NE(config->ca_bundle, nullptr);
  const std::string& bundle = *config->ca_bundle;
  EXPECT_TRUE(bundle.ends_with(extra));
  // The system's certificates come first and stay.
  EXPECT_GT(bundle.size(), extra.size());
}

TEST(RelayConfigTest, ExtraCaWithoutACertificateFails) {
  // Lacks the BEGIN marker, so it fails before any system file is read.
  const auto bad = clerk_fapi::make_relay_config("h", ".s", "not a certificate");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "the extra CA holds no PEM certificate");
}

TEST(BuildRelayConfigTest, TrustsTheLocalCaCompiledInOnlyWhenTheProfileNamesOne) {
  const auto& config = clerk_fapi::build_relay_config();
  ASSERT_TRUE(config.ok()) << config.error().message;
  EXPECT_EQ(config->production_host, ledgora::settings::kFAPI_PRODUCTION_HOST);
  EXPECT_EQ(config->dev_suffix, ledgora::settings::kFAPI_DEV_SUFFIX);
  const std::string ca_file(ledgora::settings::kLOCAL_CA_FILE);
  // Which half of the test runs depends on the build: with no CA file named, the bundle must be
  // null and there is nothing more to compare.
  if (ca_file.empty()) {
    EXPECT_EQ(config->ca_bundle, nullptr);
    return;
  }
  // The program carries the CA the build read; it does not read the file.
  std::ifstream in(ca_file);
  ASSERT_TRUE(in) << ca_file;
  std::ostringstream pem;
  pem << in.rdbuf();
  // Fails if the file was changed after the build, since the compiled-in text is then older than
  // the file.
  EXPECT_EQ(ledgora::settings::kLOCAL_CA_PEM, pem.str());
  ASSERT_NE(config->ca_bundle, nullptr);
  EXPECT_TRUE(config->ca_bundle->ends_with(pem.str()));
}

}  // namespace
