// Verification against keys and signatures made by the release tool's signer.
#include <gtest/gtest.h>

#include "sign_update/minisign_signer.h"
#include "updater/minisign_key.h"
#include "updater/minisign_signature.h"
#include "updater/sodium_support.h"

namespace {

using namespace updater::minisign;

// Made with minisign 0.11 (minisign -G -W; -S with and without -l), so the
// reader is held to the real tool's files, not only to our own signer.
constexpr std::string_view kMinisignPublicKey =
    "untrusted comment: minisign public key 6A4D81B84D607D13\n"
    "RWQTfWBNuIFNalDXnc0HtQl1Vq2QYWzJoIXozlmFiiGN+TBzJoEG2PAx\n";
// The final newline counts as signed content: without it the text is 30 bytes instead of 31, and
// neither fixture signature fits.
constexpr std::string_view kMinisignData = "Ledgora update archive fixture\n";
constexpr std::string_view kMinisignPrehashed =
    "untrusted comment: signature from minisign secret key\n"
    "RUQTfWBNuIFNap3Ey48IPShJac8bk47A2BaC4QKls3gYl734tGQ/6t8TkafIS0z//P4hho12a1+GEbWRzBdY+"
    "pIXsII6SZZ9kw4=\n"
    "trusted comment: trusted fixture\n"
    "1Gcv/G9QgOLoQzGqooakxXnlaClqJapnTvoNg1ji9jh2zT+SQuGMrK74FHlqr31jLoK0per34nrWA6RbI7qWAQ==\n";
constexpr std::string_view kMinisignLegacy =
    "untrusted comment: signature from minisign secret key\n"
    "RWQTfWBNuIFNaiAx2yAMmextISiaGJcd1f1SM1CNOQNf5vdomrwtgvLWZLZXYngsPAQqkA2UDVhRpIrOg0A3RXm1iMbSsv"
    "spRAE=\n"
    "trusted comment: legacy fixture\n"
    "fLNHEtqHdW5k1D6JVeAe6iPw3zY3YKTkwtzDRGd7QBN6KTxolcLF8+55oFL3ParRjyB7/fum9NjPM6KRLniqBA==\n";

// Runs both fixture signatures through the same parser and the same key, so the prehashed and the
// legacy form are each shown to accept the exact data and refuse a near copy.
TEST(MinisignFixtureTest, VerifiesSignaturesMadeByMinisign) {
  auto key = parse_public_key_file(kMinisignPublicKey);
  ASSERT_TRUE(key.ok()) << key.error().message;
  // The expected ID is the one printed in the key file's own comment line, which pins the byte
  // order that key_id_hex() uses.
  EXPECT_EQ(key_id_hex(key->key_id), "6A4D81B84D607D13");
  for (auto text : {kMinisignPrehashed, kMinisignLegacy}) {
    auto sig = parse_signature_file(text);
    ASSERT_TRUE(sig.ok()) << sig.error().message;
    EXPECT_TRUE(verify(kMinisignData, *sig, *key).ok());
    // One missing byte at the end must be enough to fail.
    EXPECT_FALSE(verify("Ledgora update archive fixture", *sig, *key).ok());
  }
  // The results are dereferenced unchecked here because the loop has already parsed both texts and
  // ends the test if either fails.
  EXPECT_EQ(parse_signature_file(kMinisignPrehashed)->trusted_comment, "trusted fixture");
  EXPECT_FALSE(parse_signature_file(kMinisignLegacy)->prehashed);
}

// Gives each test a fresh key pair. sign() uses its secret half and verify_text() its public half,
// so a refusal in a test comes from what that test changed and not from mismatched keys.
class MinisignTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs with an empty pair_.
  void SetUp() override {
    auto pair = sign_update::generate_key_pair();
    ASSERT_TRUE(pair.ok());
    pair_ = *pair;
  }

  // Uses EXPECT because the ASSERT macros need a function that returns void.
  std::string sign(std::string_view data, bool prehashed = true,
                   std::string_view comment = "timestamp:1\tfile:a.tar.gz\thashed") {
    auto file = sign_update::sign(data, pair_.secret_key, comment, prehashed);
    EXPECT_TRUE(file.ok());
    return *file;
  }

  // Takes the signature file as plain text or as base64. A parse error and a verification error
  // come back through the same Status, so tests tell the stages apart by message.
  ledgora::Status verify_text(std::string_view data, const std::string& signature_file) {
    auto sig = parse_signature_text(signature_file);
    if (!sig) return sig.error();
    return verify(data, *sig, pair_.public_key);
  }

  sign_update::KeyPair pair_;
};

// The length follows from the file: a comment line of 39 + 16 + 1 = 56 bytes, then 42 key bytes (2
// tag, 8 ID, 32 key) as 56 base64 characters and a newline, 113 bytes in all. Base64 turns each
// started group of 3 into 4 characters: 38 * 4 = 152.
TEST_F(MinisignTest, TheBuildSettingIsThe152CharacterBase64OfTheKeyFile) {
  const std::string file = sign_update::public_key_file(pair_.public_key);
  EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key " +
                               key_id_hex(pair_.public_key.key_id) + "\n"));
  const std::string setting = updater::base64_encode(file);
  EXPECT_EQ(setting.size(), 152u);
  auto key = parse_public_key_setting(setting);
  ASSERT_TRUE(key.ok()) << key.error().message;
  EXPECT_EQ(key->key_id, pair_.public_key.key_id);
  EXPECT_EQ(key->key, pair_.public_key.key);
}

// Separates three states: no setting at all, which has its own message, valid base64 around
// something that is no key file, and text that is not base64.
TEST_F(MinisignTest, ABuildWithoutKeyOrWithABrokenOneSaysSo) {
  EXPECT_EQ(parse_public_key_setting("").error().message, "this build has no update signing key");
  EXPECT_FALSE(parse_public_key_setting("bm90IGEga2V5").ok());  // "not a key"
  EXPECT_FALSE(parse_public_key_setting("%%%").ok());
}

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignatures) {
  const std::string data = "the update archive\n";
  // The flag is compared after parsing too, because verification picks its algorithm from what the
  // signature file says and not from the caller.
  for (bool prehashed : {true, false}) {
    const std::string file = sign(data, prehashed);
    auto sig = parse_signature_file(file);
    ASSERT_TRUE(sig.ok());
    EXPECT_EQ(sig->prehashed, prehashed);
    EXPECT_TRUE(verify_text(data, file).ok()) << "prehashed=" << prehashed;
    // The manifest carries the file as base64; both forms are read.
    EXPECT_TRUE(verify_text(data, updater::base64_encode(file)).ok());
  }
}

TEST_F(MinisignTest, RefusesTamperedContentForBothAlgorithms) {
  for (bool prehashed : {true, false}) {
    const std::string file = sign("the update archive", prehashed);
    // Covers a changed byte at equal length, an added byte, and no content at all.
    for (const char* other : {"the update archivE", "the update archive ", ""}) {
      auto st = verify_text(other, file);
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().message, "the update's signature does not match its content");
    }
  }
}

// The signature is valid under its own key, so only the choice of key is wrong. The test compares
// just the start of the message and leaves the rest of its wording open.
TEST_F(MinisignTest, RefusesASignatureByAnotherKey) {
  auto other = sign_update::generate_key_pair();
  ASSERT_TRUE(other.ok());
  auto file = sign_update::sign("data", other->secret_key, "c");
  ASSERT_TRUE(file.ok());
  auto st = verify_text("data", *file);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().message.starts_with("the update was signed with another key"));
}

TEST_F(MinisignTest, RefusesAKeyIdThatDoesNotMatchEvenWithAValidSignature) {
  auto sig = parse_signature_file(sign("data"));
  ASSERT_TRUE(sig.ok());
  // Changes one bit of the parsed ID and leaves the signature bytes and data intact, so a check of
  // the signature alone would still pass.
  sig->key_id[0] ^= 1;
  EXPECT_FALSE(verify("data", *sig, pair_.public_key).ok());
}

TEST_F(MinisignTest, RefusesATamperedTrustedComment) {
  std::string file = sign("data", true, "timestamp:1\tfile:0.3.0.tar.gz");
  // Base64 has no dots, so this match cannot fall inside a signature line. The replacement is
  // equally long and leaves the file's layout as it was, so only the signature over the trusted
  // comment stops matching.
  const size_t at = file.find("0.3.0");
  file.replace(at, 5, "9.9.9");
  auto st = verify_text("data", file);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "the update signature's trusted comment has been altered");
}

TEST_F(MinisignTest, IgnoresTheUntrustedComment) {
  std::string file = sign("data");
  // Stops before the newline, so the file keeps its four lines and only the text that no signature
  // covers changes.
  file.replace(0, file.find('\n'), "untrusted comment: anything at all");
  EXPECT_TRUE(verify_text("data", file).ok());
}

TEST_F(MinisignTest, RefusesMalformedSignatures) {
  const std::string good = sign("data");
  const auto lines = file_lines(good);
  // The case with the unknown tag has the right size, 2 + 72 = 74 bytes for tag, key ID and
  // signature, so it gets past a length check and must fail on the tag.
  const std::string cases[] = {
      "",
      "not a signature",
      // Three lines: the trusted comment's signature is missing.
      std::string(lines[0]) + "\n" + std::string(lines[1]) + "\n" + std::string(lines[2]) + "\n",
      // Lines swapped.
      std::string(lines[2]) + "\n" + std::string(lines[1]) + "\n" + std::string(lines[0]) + "\n" +
          std::string(lines[3]) + "\n",
      // An unknown algorithm tag.
      std::string(lines[0]) + "\n" + updater::base64_encode("XX" + std::string(72, 'a')) + "\n" +
          std::string(lines[2]) + "\n" + std::string(lines[3]) + "\n",
  };
  for (const auto& text : cases) EXPECT_FALSE(parse_signature_text(text).ok()) << text;
}

TEST_F(MinisignTest, SecretKeyFilesRoundTripAndRefuseADamagedChecksum) {
  const std::string file = sign_update::secret_key_file(pair_.secret_key);
  auto key = sign_update::parse_secret_key_file(file);
  ASSERT_TRUE(key.ok()) << key.error().message;
  EXPECT_EQ(key->key, pair_.secret_key.key);
  EXPECT_EQ(key->key_id, pair_.secret_key.key_id);

  auto lines = file_lines(file);
  auto raw = updater::base64_decode(lines[1], "key");
  ASSERT_TRUE(raw.ok());
  (*raw)[60] ^= 1;  // inside the secret key
  // Encoding the changed bytes again keeps the file well formed and equally long, so the refusal
  // has to come from the checksum.
  const std::string damaged = std::string(lines[0]) + "\n" + updater::base64_encode(*raw) + "\n";
  EXPECT_EQ(sign_update::parse_secret_key_file(damaged).error().message,
            "the secret key's checksum does not match");
}

}  // namespace
