/*
 * Builds and reads minisign key files and makes signatures with libsodium. A secret key is stored
 * as base64 of one fixed-size record: a header, then key id, key and checksum. secret_key_file
 * writes that record in the clear, while parse_secret_key_file also reads an encrypted one, taking
 * the bytes to XOR from key_stream, which asks for the password. Key generation, parsing and
 * signing each call ensure_sodium before they use the library.
 */
#include "sign_update/minisign_signer.h"

#include <sodium.h>

#include <algorithm>

#include "updater/minisign_signature.h"
#include "updater/sodium_support.h"

namespace sign_update {
namespace {

using updater::base64_decode;
using updater::base64_encode;

constexpr std::string_view kUntrusted = "untrusted comment: ";
// sig alg (2) | kdf alg (2) | checksum alg (2) | kdf salt (32) | opslimit (8) | memlimit (8)
constexpr size_t kKdfHeader = 2 + 2 + 2 + 32 + 8 + 8;
// The header is 54 bytes and the key id, key and checksum add 104, so a record is exactly 158
// bytes. Only those last 104 are encrypted.
constexpr size_t kSecretFileBytes = kKdfHeader + 8 + 64 + 32;

std::string bytes(const auto& array) { return std::string(array.begin(), array.end()); }

std::array<std::uint8_t, 32> checksum(const SecretKey& key) {
  // The sum covers the algorithm tag and the key id as well as the key, so a change to the id is
  // noticed too.
  const std::string input = "Ed" + bytes(key.key_id) + bytes(key.key);
  std::array<std::uint8_t, 32> sum{};
  crypto_generichash(sum.data(), sum.size(), reinterpret_cast<const unsigned char*>(input.data()),
                     input.size(), nullptr, 0);
  return sum;
}

std::uint64_t read_le64(std::string_view le) {
  std::uint64_t n = 0;
  // The last byte is the most significant, so the loop runs from index 7 down to 0: bytes 00 02
  // followed by zeros give 512. The cast keeps bytes of 0x80 and above from being sign-extended
  // over the higher bits.
  for (size_t i = 8; i-- > 0;) n = (n << 8) | static_cast<std::uint8_t>(le[i]);
  return n;
}

// The key stream of an encrypted key: scrypt of the password with the salt and
// limits stored in the file.
ledgora::Result<std::string> key_stream(const std::string& raw, const PasswordSource& password) {
  // The salt starts at 6 and takes 32 bytes, which puts the two limits at 38 and 46. The caller
  // has already checked the size of the record, so these offsets are in range.
  const std::uint64_t ops = read_le64(std::string_view(raw).substr(38, 8));
  const std::uint64_t mem = read_le64(std::string_view(raw).substr(46, 8));
  // minisign uses 2^25 operations and 1 GiB; far larger limits would only stall.
  if (ops > (1ULL << 32) || mem > (8ULL << 30)) {
    return ledgora::make_error("the secret key's key-derivation limits are out of range");
  }
  // The password is asked for only after the limits have passed, so nobody is prompted for a file
  // that will be refused anyway.
  auto secret = password();
  if (!secret) return secret.error();
  std::string stream(kSecretFileBytes - kKdfHeader, '\0');
  const int failed = crypto_pwhash_scryptsalsa208sha256(
      reinterpret_cast<unsigned char*>(stream.data()), stream.size(), secret->data(),
      secret->size(), reinterpret_cast<const unsigned char*>(raw.data() + 6), ops,
      static_cast<size_t>(mem));
  // Wiping comes before the failure check so that the password is cleared on both paths.
  sodium_memzero(secret->data(), secret->size());
  if (failed != 0) {
    return ledgora::make_error("cannot derive the key from the password (out of memory?)");
  }
  return stream;
}

}  // namespace

ledgora::Result<KeyPair> generate_key_pair() {
  if (auto st = updater::ensure_sodium(); !st) return st.error();
  KeyPair pair;
  randombytes_buf(pair.public_key.key_id.data(), pair.public_key.key_id.size());
  crypto_sign_keypair(pair.public_key.key.data(), pair.secret_key.key.data());
  // Both halves carry the same id. sign copies it into the signature, where it can be matched with
  // the public key.
  pair.secret_key.key_id = pair.public_key.key_id;
  return pair;
}

std::string public_key_file(const updater::minisign::PublicKey& key) {
  return std::string(kUntrusted) + "minisign public key " +
         updater::minisign::key_id_hex(key.key_id) + "\n" +
         base64_encode("Ed" + bytes(key.key_id) + bytes(key.key)) + "\n";
}

std::string secret_key_file(const SecretKey& key) {
  std::string raw = "Ed";
  raw += std::string(2, '\0');  // no key derivation: the key is not encrypted
  raw += "B2";
  // Salt and limits are unused without a password, but their 48 bytes must be present to keep the
  // later fields at their fixed offsets.
  raw += std::string(32 + 8 + 8, '\0');
  raw += bytes(key.key_id) + bytes(key.key) + bytes(checksum(key));
  return std::string(kUntrusted) + "minisign secret key (unencrypted, local use only)\n" +
         base64_encode(raw) + "\n";
}

ledgora::Result<SecretKey> parse_secret_key_file(std::string_view text,
                                                 const PasswordSource& password) {
  if (auto st = updater::ensure_sodium(); !st) return st.error();
  const auto lines = updater::minisign::file_lines(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
    return ledgora::make_error("not a minisign secret key file");
  }
  auto raw = base64_decode(lines[1], "the secret key");
  if (!raw) return raw.error();
  // The exact size is tested first because the fixed offsets below, and those in key_stream,
  // depend on it.
  if (raw->size() != kSecretFileBytes || raw->compare(0, 2, "Ed") != 0 ||
      raw->compare(4, 2, "B2") != 0) {
    return ledgora::make_error("not a minisign Ed25519 secret key");
  }
  // Key id, secret key and checksum, XOR-ed with the key stream when encrypted.
  std::string sealed = raw->substr(kKdfHeader);
  const std::string kdf = raw->substr(2, 2);
  if (kdf == "Sc") {
    if (!password) {
      return ledgora::make_error("the secret key is password-protected and no password was given");
    }
    auto stream = key_stream(*raw, password);
    if (!stream) return stream.error();
    // XOR undoes itself, so the same stream encrypts and decrypts. Both strings are 104 bytes
    // long. A wrong password still gives a result here, and only the checksum below shows that it
    // is noise.
    for (size_t i = 0; i < sealed.size(); ++i) sealed[i] ^= (*stream)[i];
    sodium_memzero(stream->data(), stream->size());
  } else if (kdf != std::string(2, '\0')) {
    return ledgora::make_error("the secret key uses an unknown key derivation");
  }
  SecretKey key;
  std::copy_n(sealed.begin(), 8, key.key_id.begin());
  std::copy_n(sealed.begin() + 8, 64, key.key.begin());
  // The stored sum has to be copied out before the buffer is wiped on the next line.
  const std::string stored_sum = sealed.substr(8 + 64);
  sodium_memzero(sealed.data(), sealed.size());
  // A zero checksum is accepted only for an unencrypted key. For an encrypted one the comparison
  // is the test of the password, so it is not skipped.
  const bool unchecked = kdf != "Sc" && stored_sum == std::string(32, '\0');
  if (!unchecked && stored_sum != bytes(checksum(key))) {
    return ledgora::make_error(kdf == "Sc" ? "wrong password for the secret key"
                                           : "the secret key's checksum does not match");
  }
  // The second half of the key is the public key its first half (the seed)
  // makes; this catches damage where there is no checksum.
  std::array<std::uint8_t, 32> derived{};
  // libsodium also writes out the whole secret key, which is not needed here, so it goes to a
  // scratch buffer that is wiped at once.
  std::array<std::uint8_t, 64> scratch{};
  crypto_sign_seed_keypair(derived.data(), scratch.data(), key.key.data());
  sodium_memzero(scratch.data(), scratch.size());
  if (!std::equal(derived.begin(), derived.end(), key.key.begin() + 32)) {
    return ledgora::make_error("the secret key is damaged");
  }
  return key;
}

ledgora::Result<std::string> sign(std::string_view data, const SecretKey& key,
                                  std::string_view trusted_comment, bool prehashed) {
  if (auto st = updater::ensure_sodium(); !st) return st.error();
  // The comment takes one line of the signature file. A line break in it would push the second
  // signature off its line.
  if (trusted_comment.find_first_of("\r\n") != std::string_view::npos) {
    return ledgora::make_error("the trusted comment must be one line");
  }
  std::array<std::uint8_t, 64> signature{};
  // The choice made here must agree with the tag written below: "ED" says that the hash was
  // signed, "Ed" that the data itself was.
  if (prehashed) {
    const auto hash = updater::minisign::prehash(data);
    crypto_sign_detached(signature.data(), nullptr, hash.data(), hash.size(), key.key.data());
  } else {
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         key.key.data());
  }
  // The second signature covers the first one followed by the comment, so the comment can't be
  // edited or moved to another signature without failing verification.
  const std::string global_input = bytes(signature) + std::string(trusted_comment);
  std::array<std::uint8_t, 64> global{};
  crypto_sign_detached(global.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(global_input.data()),
                       global_input.size(), key.key.data());
  return std::string(kUntrusted) + "signature from minisign secret key\n" +
         base64_encode((prehashed ? "ED" : "Ed") + bytes(key.key_id) + bytes(signature)) + "\n" +
         "trusted comment: " + std::string(trusted_comment) + "\n" + base64_encode(bytes(global)) +
         "\n";
}

}  // namespace sign_update
