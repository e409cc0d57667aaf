// Minisign key pairs and signing, for the release tool and the tests.
// Secret key files are written unencrypted (no password): acceptable for the
// local profile's throw-away key only; a release key belongs in minisign's
// password-protected form, kept off the build machines. Thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "updater/minisign_key.h"

namespace sign_update {

struct SecretKey {
  updater::minisign::KeyId key_id{};
  std::array<std::uint8_t, 64> key{};  // libsodium's Ed25519 secret key (seed | public key)
};

struct KeyPair {
  updater::minisign::PublicKey public_key;
  SecretKey secret_key;
};

// A fresh key pair with a random key id.
ledgora::Result<KeyPair> generate_key_pair();

// The two-line public-key file, as minisign writes it.
std::string public_key_file(const updater::minisign::PublicKey& key);

// The two-line secret-key file in minisign's layout, unencrypted, with the
// BLAKE2b checksum minisign checks.
std::string secret_key_file(const SecretKey& key);

// Reads an unencrypted secret-key file; refuses an encrypted one and one
// whose checksum does not match.
ledgora::Result<SecretKey> parse_secret_key_file(std::string_view text);

// The four-line signature file of `data`. `prehashed` selects "ED" (the
// default) or legacy "Ed". The trusted comment must not hold a newline.
ledgora::Result<std::string> sign(std::string_view data, const SecretKey& key,
                                  std::string_view trusted_comment, bool prehashed = true);

}  // namespace sign_update
