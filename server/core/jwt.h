// RS256 session tokens: the auth listener signs them, the backend API verifies
// them with the public key. Free functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "rsa_key.h"

namespace ledgora::server {

struct SessionClaims {
  std::string sid;       // session id
  std::string sub;       // user id
  std::string org_id;    // active organization, empty for none
  std::string org_role;  // role key in that organization, empty for none
  std::int64_t iat = 0;  // seconds since the epoch
  std::int64_t exp = 0;
};

// Header {alg: RS256, typ: JWT, kid}; the payload carries the claims (org_*
// omitted when empty) plus `nbf` = iat and `iss` when given.
Result<std::string> sign_session_token(const RsaKey& key, const SessionClaims& claims,
                                       std::string_view issuer = {});

// Checks the shape, alg RS256, the signature, sid/sub present, and exp > now
// (with `leeway_seconds`). `now` defaults to the system clock.
Result<SessionClaims> verify_session_token(std::string_view token, const RsaKey& public_key,
                                           std::int64_t now = -1, std::int64_t leeway_seconds = 5);
// Same, with the public key in PEM (SubjectPublicKeyInfo).
Result<SessionClaims> verify_session_token(std::string_view token, std::string_view public_key_pem,
                                           std::int64_t now = -1, std::int64_t leeway_seconds = 5);

// {"keys":[{kty,use,alg,kid,n,e}]} for the key's public half.
Result<std::string> jwks_json(const RsaKey& key);

std::int64_t unix_now();

}  // namespace ledgora::server
