// Minisign key pairs and signing, for the release tool and the tests.
// Secret key files are written unencrypted (no password): acceptable for the
// local profile's throw-away key only; a release key belongs in minisign's
// password-protected form (`minisign -G`), kept off the build machines, and
// is read here with its password. Thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

// Asked for the password of an encrypted secret key, only when one is read.
using PasswordSource = std::function<ledgora::Result<std::string>()>;

// Reads a secret-key file as minisign writes it: unencrypted (`minisign -G
// -W` leaves the checksum zero; a non-zero one must match) or encrypted with
// a password (scrypt with the limits the file names, then XOR). Refuses an
// encrypted key without `password`, a wrong password and a damaged key.
ledgora::Result<SecretKey> parse_secret_key_file(std::string_view text,
                                                 const PasswordSource& password = {});

// The four-line signature file of `data`. `prehashed` selects "ED" (the
// default) or legacy "Ed". The trusted comment must not hold a newline.
ledgora::Result<std::string> sign(std::string_view data, const SecretKey& key,
                                  std::string_view trusted_comment, bool prehashed = true);

}  // namespace sign_update
