/*
 * Makes fresh key pairs, alters chosen bytes of their secret-key files and checks what
 * parse_secret_key_file answers. edited_key_file decodes the body, applies the edit and encodes it
 * again, so each test touches the record and not its base64 text. Refusals are matched by their
 * full message, which shows which check stopped the file.
 */
#include "sign_update/minisign_signer.h"

#include <gtest/gtest.h>

#include "updater/minisign_key.h"
#include "updater/sodium_support.h"

namespace sign_update {
namespace {

// The secret-key file of `key` with its decoded body changed by `edit`.
std::string edited_key_file(const SecretKey& key, const std::function<void(std::string&)>& edit) {
  const std::string file = secret_key_file(key);
  const auto lines = updater::minisign::file_lines(file);
  std::string raw = updater::base64_decode(lines[1], "key").value();
  edit(raw);
  return std::string(lines[0]) + "\n" + updater::base64_encode(raw) + "\n";
}

// Header, key id and key come first, so the 32 checksum bytes start at 126.
constexpr size_t kChecksumAt = 54 + 8 + 64;

TEST(SecretKeyFile, ReadsAKeyWithoutChecksumAsMinisignWritesIt) {
  auto pair = generate_key_pair();
  ASSERT_TRUE(pair.ok());
  const std::string file = edited_key_file(
      pair->secret_key, [](std::string& raw) { raw.replace(kChecksumAt, 32, 32, '\0'); });
  auto key = parse_secret_key_file(file);
  ASSERT_TRUE(key.ok()) << key.error().message;
  EXPECT_EQ(key->key, pair->secret_key.key);
  EXPECT_EQ(key->key_id, pair->secret_key.key_id);
}

TEST(SecretKeyFile, RefusesDamagedAndUnknownKeys) {
  auto pair = generate_key_pair();
  ASSERT_TRUE(pair.ok());
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    std::string message;
  };
  // The last case changes only the tag and encrypts nothing. That is enough, because a missing
  // password is refused before any decryption.
  const Case cases[] = {
      {"public half changed, no checksum",
       [](std::string& raw) {
         // Byte 40 of the key lies in its second half, the public key. With the checksum zeroed as
         // well, only the comparison with the key derived from the seed can notice the change.
         raw[54 + 8 + 40] ^= 1;
         raw.replace(kChecksumAt, 32, 32, '\0');
       },
       "the secret key is damaged"},
      {"public half changed, checksum kept", [](std::string& raw) { raw[54 + 8 + 40] ^= 1; },
       "the secret key's checksum does not match"},
      {"unknown key derivation", [](std::string& raw) { raw.replace(2, 2, "Xy"); },
       "the secret key uses an unknown key derivation"},
      {"encrypted, no password", [](std::string& raw) { raw.replace(2, 2, "Sc"); },
       "the secret key is password-protected and no password was given"},
  };
  for (const auto& k : cases) {
    auto key = parse_secret_key_file(edited_key_file(pair->secret_key, k.edit));
    ASSERT_FALSE(key.ok()) << k.name;
    EXPECT_EQ(key.error().message, k.message) << k.name;
  }
}

TEST(SecretKeyFile, RefusesKeyDerivationLimitsThatWouldOnlyStall) {
  auto pair = generate_key_pair();
  ASSERT_TRUE(pair.ok());
  const std::string file = edited_key_file(pair->secret_key, [](std::string& raw) {
    raw.replace(2, 2, "Sc");
    raw.replace(38, 8, 8, '\xff');  // 2^64 - 1 operations
  });
  // Records whether the password source was called, since the limits must be refused before anyone
  // is prompted.
  bool asked = false;
  auto key = parse_secret_key_file(file, [&]() -> ledgora::Result<std::string> {
    asked = true;
    return std::string("password");
  });
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().message, "the secret key's key-derivation limits are out of range");
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace sign_update
