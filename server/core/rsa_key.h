// An RSA key (private or public only) for RS256 signatures.
// Immutable after construction; const members are safe to call from any thread
// (each call uses its own OpenSSL contexts).
#pragma once

#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "openssl_handles.h"

namespace ledgora::server {

class RsaKey {
 public:
  static Result<RsaKey> generate(int bits = 2048);
  // Accepts a PKCS#8 private key or a SubjectPublicKeyInfo public key in PEM.
  static Result<RsaKey> from_pem(std::string_view pem);

  RsaKey(RsaKey&&) noexcept = default;
  RsaKey& operator=(RsaKey&&) noexcept = default;
  RsaKey(const RsaKey&) = delete;
  RsaKey& operator=(const RsaKey&) = delete;

  bool has_private() const { return has_private_; }
  // Precondition for private_pem and sign: has_private().
  Result<std::string> private_pem() const;
  Result<std::string> public_pem() const;

  // RSASSA-PKCS1-v1_5 with SHA-256.
  Result<std::string> sign(std::string_view data) const;
  bool verify(std::string_view data, std::string_view signature) const;

  // JWK members, base64url big-endian.
  Result<std::string> modulus() const;
  Result<std::string> exponent() const;
  // Stable key id: base64url of the first 12 bytes of SHA-256(public DER).
  Result<std::string> key_id() const;

 private:
  RsaKey(PkeyPtr key, bool has_private) : key_(std::move(key)), has_private_(has_private) {}
  Result<std::string> bignum_param(const char* name) const;

  PkeyPtr key_;
  bool has_private_ = false;
};

}  // namespace ledgora::server
