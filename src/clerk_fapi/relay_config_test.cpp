#include "clerk_fapi/relay_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ledgora/build_settings.h"

namespace {

class RelayConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/relay-config-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    std::ofstream(path) << content;
    return path.string();
  }
  std::filesystem::path dir_;
};

TEST_F(RelayConfigTest, WithoutExtraCaUsesTheSystemStoreAsIs) {
  const auto config = clerk_fapi::make_relay_config("h", ".s", "");
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(config->ca_bundle, nullptr);
}

TEST_F(RelayConfigTest, ExtraCaIsAddedToTheSystemStore) {
  const std::string extra = "-----BEGIN CERTIFICATE-----\nLOCAL\n-----END CERTIFICATE-----\n";
  const auto config = clerk_fapi::make_relay_config("h", ".s", write("ca.pem", extra));
  ASSERT_TRUE(config.ok()) << config.error().message;
  ASSERT_NE(config->ca_bundle, nullptr);
  const std::string& bundle = *config->ca_bundle;
  EXPECT_TRUE(bundle.ends_with(extra));
  // The system's certificates come first and stay.
  EXPECT_GT(bundle.size(), extra.size());
}

TEST_F(RelayConfigTest, UnusableExtraCaFailsWithItsPath) {
  const std::string missing = (dir_ / "missing.pem").string();
  const auto absent = clerk_fapi::make_relay_config("h", ".s", missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().message, "cannot read " + missing + ": No such file or directory");

  const std::string junk = write("junk.pem", "not a certificate");
  const auto bad = clerk_fapi::make_relay_config("h", ".s", junk);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, junk + " holds no PEM certificate");
}

TEST(BuildRelayConfigTest, TrustsTheLocalCaOnlyWhenTheProfileNamesOne) {
  const auto& config = clerk_fapi::build_relay_config();
  const std::string ca_file(ledgora::settings::kLOCAL_CA_FILE);
  if (ca_file.empty()) {
    ASSERT_TRUE(config.ok()) << config.error().message;
    EXPECT_EQ(config->ca_bundle, nullptr);
    return;
  }
  std::ifstream in(ca_file);
  if (!in) {
    // scripts/setup has not made the local CA: the relay says which file is missing.
    ASSERT_FALSE(config.ok());
    EXPECT_NE(config.error().message.find(ca_file), std::string::npos);
    return;
  }
  std::ostringstream pem;
  pem << in.rdbuf();
  ASSERT_TRUE(config.ok()) << config.error().message;
  ASSERT_NE(config->ca_bundle, nullptr);
  EXPECT_TRUE(config->ca_bundle->ends_with(pem.str()));
  EXPECT_EQ(config->production_host, ledgora::settings::kFAPI_PRODUCTION_HOST);
  EXPECT_EQ(config->dev_suffix, ledgora::settings::kFAPI_DEV_SUFFIX);
}

}  // namespace
