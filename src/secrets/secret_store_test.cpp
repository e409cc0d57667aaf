// The secret store on a real Secret Service: run inside scripts/test-env,
// which provides a throw-away D-Bus session with an unlocked gnome-keyring.
#include "secrets/secret_store.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <fstream>
#include <sstream>

#include "secrets/linux/secret_service_store.h"
#include "secrets/testing/keyring_test_support.h"

namespace {

namespace fs = std::filesystem;
using secrets::kClientTokenKey;

// Gives each test its own temporary directory and its own service name in the keyring, so that
// item_count sees just the items of the running test.
class SecretStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, but TearDown still runs.
    if (!secrets::testing::in_test_env()) GTEST_SKIP() << "needs scripts/test-env (Secret Service)";
    root_ = secrets::testing::make_temp_dir();
    // This is just the path; the directories are not created, so tests can check that a read does
    // not create them.
    dir_ = root_ / "tr.com.ledgora.desktop.test" / "secrets";
  }
  void TearDown() override {
    // An empty root_ means that SetUp skipped before making the directory, so there is nothing to
    // clean up and no keyring to call.
    if (root_.empty()) return;
    (void)keyring_.remove(kClientTokenKey);
    fs::remove_all(root_);
  }

  void write_file(const std::string& content) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / kClientTokenKey, std::ios::binary) << content;
  }
  // Reads the item directly from the keyring, past SecretStore, to show what was really stored. A
  // failed lookup marks the test as failed and returns nullopt.
  std::optional<std::string> item() {
    auto found = keyring_.lookup(kClientTokenKey);
    EXPECT_TRUE(found.ok()) << found.error().message;
    return found.ok() ? *found : std::nullopt;
  }
  // Items of this test's service, whatever their account.
  int item_count() {
    // The schema leaves out the account attribute, so the search also finds items stored under an
    // unexpected account.
    const SecretSchema any = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    GError* error = nullptr;
    // SECRET_SEARCH_ALL is needed for the count; without it the search returns at most one item.
    GList* found = secret_password_search_sync(&any, SECRET_SEARCH_ALL, nullptr, &error, "service",
                                               service_.c_str(), nullptr);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    const int count = static_cast<int>(g_list_length(found));
    // The list and the reference held by each entry belong to the caller.
    g_list_free_full(found, g_object_unref);
    return count;
  }

  // Must be declared before keyring_, which is initialised from it; members are initialised in the
  // order of their declaration.
  std::string service_ =
      secrets::testing::test_service(testing::UnitTest::GetInstance()->current_test_info()->name());
  secrets::SecretServiceStore keyring_{service_};
  fs::path root_, dir_;
};

// A get that finds neither item nor file is a success with no value, and it must leave no trace in
// the keyring or on disk.
TEST_F(SecretStoreTest, NothingStoredGivesNullAndCreatesNothing) {
  secrets::SecretStore store(keyring_, dir_);
  const auto value = store.get(kClientTokenKey);
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_FALSE(value->has_value());
  EXPECT_EQ(item_count(), 0);
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(SecretStoreTest, SetThenGetAndReplaceKeepsOneItem) {
  secrets::SecretStore store(keyring_, dir_);
  ASSERT_TRUE(store.set(kClientTokenKey, "first").ok());
  // The second value ends in two non-ASCII characters of two bytes each, so a conversion on the
  // way in or out would change it.
  ASSERT_TRUE(store.set(kClientTokenKey, "eyJhbGciOi\xC4\xB1\xC5\x9F").ok());
  const auto value = store.get(kClientTokenKey);
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_EQ(value->value(), "eyJhbGciOi\xC4\xB1\xC5\x9F");
  // One item after two sets shows that the second replaced the first instead of adding to it.
  EXPECT_EQ(item_count(), 1);
  // The item holds the UTF-8 bytes with nothing added.
  EXPECT_EQ(item(), "eyJhbGciOi\xC4\xB1\xC5\x9F");
}

TEST_F(SecretStoreTest, EmptyValueIsStoredAndReadAsEmptyText) {
  secrets::SecretStore store(keyring_, dir_);
  ASSERT_TRUE(store.set(kClientTokenKey, "").ok());
  const auto value = store.get(kClientTokenKey);
  ASSERT_TRUE(value.ok()) << value.error().message;
  // An item with empty text must stay distinct from no item; otherwise get would go on to the
  // secret file.
  ASSERT_TRUE(value->has_value());
  EXPECT_EQ(value->value(), "");
}

TEST_F(SecretStoreTest, SecretFileIsTakenOverOnce) {
  write_file("file-token");
  secrets::SecretStore store(keyring_, dir_);
  const auto first = store.get(kClientTokenKey);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first->value(), "file-token");
  EXPECT_FALSE(fs::exists(dir_ / kClientTokenKey));
  EXPECT_EQ(item(), "file-token");

  // The file is gone by now, so this value can come only from the keyring.
  const auto second = store.get(kClientTokenKey);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(second->value(), "file-token");
}

TEST_F(SecretStoreTest, ExistingItemWinsOverTheFile) {
  ASSERT_TRUE(keyring_.store(kClientTokenKey, "item-token").ok());
  write_file("file-token");
  secrets::SecretStore store(keyring_, dir_);
  const auto value = store.get(kClientTokenKey);
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_EQ(value->value(), "item-token");
  // Get returns as soon as it finds the item, so the older file is left where it was.
  EXPECT_TRUE(fs::exists(dir_ / kClientTokenKey));
}

TEST_F(SecretStoreTest, InvalidUtf8FailsAndLeavesEverythingAsItWas) {
  secrets::SecretStore store(keyring_, dir_);
  // The byte FF cannot occur in UTF-8. The text is checked before it is stored, so the file stays
  // and no item appears.
  write_file("tok\xFF");
  const auto from_file = store.get(kClientTokenKey);
  ASSERT_FALSE(from_file.ok());
  EXPECT_EQ(from_file.error().message, "stream did not contain valid UTF-8");
  EXPECT_TRUE(fs::exists(dir_ / kClientTokenKey));
  EXPECT_EQ(item_count(), 0);

  // C3 opens a two-byte character, but 28 is not a continuation byte. The item is written through
  // keyring_ directly, and its error must be returned without a fallback to the file.
  ASSERT_TRUE(keyring_.store(kClientTokenKey, "\xC3\x28").ok());
  const auto from_item = store.get(kClientTokenKey);
  ASSERT_FALSE(from_item.ok());
  EXPECT_EQ(from_item.error().message, "stream did not contain valid UTF-8");
}

// The one failure a healthy keyring cannot be made to produce on demand:
// the lookup works but writing the item is refused.
class RefusingWrites final : public secrets::CredentialStore {
 public:
  // Keeps a reference, so `real` must outlive this object.
  explicit RefusingWrites(secrets::CredentialStore& real) : real_(real) {}
  ledgora::Result<std::optional<std::string>> lookup(std::string_view account) override {
    return real_.lookup(account);
  }
  ledgora::Status store(std::string_view, std::string_view) override {
    return ledgora::make_error("Cannot create an item in a locked collection");
  }
  ledgora::Status remove(std::string_view account) override { return real_.remove(account); }

 private:
  secrets::CredentialStore& real_;
};

// Storing fails between the read and the delete. Get must return that error rather than the text
// it has already read, and must not go on to delete the file.
TEST_F(SecretStoreTest, FailedTakeOverKeepsTheFile) {
  write_file("file-token");
  RefusingWrites refusing(keyring_);
  secrets::SecretStore store(refusing, dir_);
  const auto value = store.get(kClientTokenKey);
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error().message, "Cannot create an item in a locked collection");
  EXPECT_TRUE(fs::exists(dir_ / kClientTokenKey));
  EXPECT_EQ(item_count(), 0);
}

TEST_F(SecretStoreTest, UnreadableSecretFileFailsWithTheFileSystemsMessage) {
  // A directory in the file's place cannot be read as a file, even by root.
  fs::create_directories(dir_ / kClientTokenKey);
  // Opening a directory for reading succeeds on Linux and the read then fails with EISDIR, so this
  // goes through the error branch inside the read loop.
  secrets::SecretStore store(keyring_, dir_);
  const auto value = store.get(kClientTokenKey);
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error().message, "Is a directory");
  EXPECT_EQ(item_count(), 0);
}

TEST_F(SecretStoreTest, WithoutADataDirectoryNoRelativeFileIsRead) {
  // A file named like the key in the working directory must not be taken for the secret file.
  fs::create_directories(dir_);
  write_file("stray");
  const auto cwd = fs::current_path();
  // From here a relative path made of the key alone would find the stray file.
  fs::current_path(dir_);
  secrets::SecretStore store(keyring_, fs::path());
  const auto value = store.get(kClientTokenKey);
  const auto removed = store.remove(kClientTokenKey);
  // The working directory is put back before the first ASSERT, since a failed one leaves the test
  // at once and later tests would run in a directory that is removed.
  fs::current_path(cwd);
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_FALSE(value->has_value());
  EXPECT_TRUE(removed.ok());
  // Covers remove as well as get: neither may touch the stray file.
  EXPECT_TRUE(fs::exists(dir_ / kClientTokenKey));
}

TEST_F(SecretStoreTest, DeleteRemovesItemAndFileAndToleratesNeither) {
  secrets::SecretStore store(keyring_, dir_);
  EXPECT_TRUE(store.remove(kClientTokenKey).ok());  // never stored

  ASSERT_TRUE(store.set(kClientTokenKey, "tok").ok());
  // Written after the set, so the item and the file exist side by side and one remove has to clear
  // both.
  write_file("file-token");
  ASSERT_TRUE(store.remove(kClientTokenKey).ok());
  EXPECT_EQ(item_count(), 0);
  EXPECT_FALSE(fs::exists(dir_ / kClientTokenKey));
  // If the file had been left, this get would take it over and return its text.
  const auto value = store.get(kClientTokenKey);
  ASSERT_TRUE(value.ok());
  EXPECT_FALSE(value->has_value());
}

TEST_F(SecretStoreTest, OtherKeysAreRefusedWithoutTouchingAnything) {
  secrets::SecretStore store(keyring_, dir_);
  ASSERT_TRUE(store.set(kClientTokenKey, "kept").ok());
  write_file("kept-file");  // must survive refused deletes of look-alike keys

  // The keys differ from the allowed one by case, spaces or path parts. The one built with length
  // 20 is the 18 characters of the key, a NUL and an x; a comparison that stopped at the NUL would
  // accept it.
  for (const std::string& key : std::vector<std::string>{
           "Clerk-Client-Token", "CLERK-CLIENT-TOKEN", "clerk-client-token ", " clerk-client-token",
           "clerk-client-token/", "../secrets/clerk-client-token", "secrets/clerk-client-token",
           std::string("clerk-client-token\0x", 20), "", "api-key"}) {
    // The message repeats the key byte for byte, including the one with a NUL inside.
    const std::string expected = "secret `" + key + "` is not accessible from the UI";
    const auto got = store.get(key);
    ASSERT_FALSE(got.ok()) << key;
    EXPECT_EQ(got.error().message, expected);
    const auto set = store.set(key, "x");
    ASSERT_FALSE(set.ok()) << key;
    EXPECT_EQ(set.error().message, expected);
    const auto removed = store.remove(key);
    ASSERT_FALSE(removed.ok()) << key;
    EXPECT_EQ(removed.error().message, expected);
  }

  // The item, the file's text and the number of directory entries are checked after the loop, so a
  // refused call that wrote or deleted something shows up here.
  EXPECT_EQ(item_count(), 1);
  EXPECT_EQ(item(), "kept");
  std::ostringstream file;
  file << std::ifstream(dir_ / kClientTokenKey).rdbuf();
  EXPECT_EQ(file.str(), "kept-file");
  // Exactly one entry, the secret file itself: the refused sets created no files beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
