// The secret store when no Secret Service can be reached: the store's own
// message reaches the caller and nothing is lost. Its own executable, because
// libsecret keeps its first D-Bus connection for the life of the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "secrets/linux/secret_service_store.h"
#include "secrets/secret_store.h"
#include "secrets/testing/keyring_test_support.h"

namespace {

namespace fs = std::filesystem;
using secrets::kClientTokenKey;

class UnavailableStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // A session bus address that leads nowhere, as on a system without one.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ledgora-test-bus", 1);
    root_ = secrets::testing::make_temp_dir();
    dir_ = root_ / "secrets";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, dir_;
  secrets::SecretServiceStore keyring_{secrets::testing::test_service("unavailable")};
};

TEST_F(UnavailableStoreTest, EveryCommandFailsWithTheStoresMessage) {
  secrets::SecretStore store(keyring_, dir_);
  const auto got = store.get(kClientTokenKey);
  ASSERT_FALSE(got.ok());
  const std::string message = got.error().message;
  // GIO's own text, passed through unchanged.
  EXPECT_EQ(message, "Could not connect: No such file or directory");

  const auto set = store.set(kClientTokenKey, "tok");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().message, message);
  const auto removed = store.remove(kClientTokenKey);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().message, message);
}

TEST_F(UnavailableStoreTest, SecretFileSurvivesFailedCommands) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / kClientTokenKey) << "file-token";
  secrets::SecretStore store(keyring_, dir_);
  ASSERT_FALSE(store.get(kClientTokenKey).ok());
  ASSERT_FALSE(store.remove(kClientTokenKey).ok());
  EXPECT_TRUE(fs::exists(dir_ / kClientTokenKey));
}

}  // namespace
