// Small cryptographic helpers: random tokens, constant-time comparison,
// SHA-256 and Argon2id password hashes (libsodium). All functions are
// thread-safe; libsodium is initialised on first use.
#pragma once

#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace ledgora::server {

// `bytes` random bytes from the system's CSPRNG, base64url-encoded.
std::string random_token(std::size_t bytes);

// A uniformly random decimal code of `digits` digits (leading zeros kept).
std::string random_digits(std::size_t digits);

// Compares without leaking where the texts differ; different lengths are unequal.
bool constant_time_equal(std::string_view a, std::string_view b);

// Raw 32-byte digest.
std::string sha256(std::string_view data);

// Argon2id in libsodium's self-describing string form (interactive limits).
Result<std::string> hash_password(std::string_view password);

// False for a wrong password and for a malformed hash.
bool verify_password(std::string_view password, const std::string& hash);

}  // namespace ledgora::server
