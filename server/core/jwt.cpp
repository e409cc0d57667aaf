#include "jwt.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "base64url.h"

namespace ledgora::server {
namespace {

using nlohmann::json;

std::string string_claim(const json& payload, const char* name) {
  auto it = payload.find(name);
  return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Result<std::string> sign_session_token(const RsaKey& key, const SessionClaims& claims,
                                       std::string_view issuer) {
  auto kid = key.key_id();
  if (!kid) return kid.error();
  const json header = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid.value()}};
  json payload = {{"sid", claims.sid},
                  {"sub", claims.sub},
                  {"iat", claims.iat},
                  {"nbf", claims.iat},
                  {"exp", claims.exp}};
  if (!claims.org_id.empty()) payload["org_id"] = claims.org_id;
  if (!claims.org_role.empty()) payload["org_role"] = claims.org_role;
  if (!issuer.empty()) payload["iss"] = std::string(issuer);
  const std::string signing_input =
      base64url_encode(header.dump()) + "." + base64url_encode(payload.dump());
  auto signature = key.sign(signing_input);
  if (!signature) return signature.error();
  return signing_input + "." + base64url_encode(signature.value());
}

Result<SessionClaims> verify_session_token(std::string_view token, const RsaKey& public_key,
                                           std::int64_t now, std::int64_t leeway_seconds) {
  const auto first = token.find('.');
  const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return make_error("token is not a JWT");
  auto header_raw = base64url_decode(token.substr(0, first));
  auto payload_raw = base64url_decode(token.substr(first + 1, second - first - 1));
  auto signature = base64url_decode(token.substr(second + 1));
  if (!header_raw || !payload_raw || !signature) return make_error("token is not a JWT");

  const json header = json::parse(header_raw.value(), nullptr, false);
  const json payload = json::parse(payload_raw.value(), nullptr, false);
  if (!header.is_object() || !payload.is_object()) return make_error("token is not a JWT");
  if (string_claim(header, "alg") != "RS256") return make_error("token algorithm is not RS256");
  if (!public_key.verify(token.substr(0, second), signature.value()))
    return make_error("token signature is invalid");

  SessionClaims claims;
  claims.sid = string_claim(payload, "sid");
  claims.sub = string_claim(payload, "sub");
  claims.org_id = string_claim(payload, "org_id");
  claims.org_role = string_claim(payload, "org_role");
  if (!payload.contains("exp") || !payload["exp"].is_number_integer() || !payload.contains("iat") ||
      !payload["iat"].is_number_integer())
    return make_error("token lacks iat or exp");
  claims.iat = payload["iat"].get<std::int64_t>();
  claims.exp = payload["exp"].get<std::int64_t>();
  if (claims.sid.empty() || claims.sub.empty()) return make_error("token lacks sid or sub");
  if (now < 0) now = unix_now();
  if (claims.exp + leeway_seconds <= now) return make_error("token has expired");
  if (claims.iat - leeway_seconds > now) return make_error("token is not valid yet");
  return claims;
}

Result<SessionClaims> verify_session_token(std::string_view token, std::string_view public_key_pem,
                                           std::int64_t now, std::int64_t leeway_seconds) {
  auto key = RsaKey::from_pem(public_key_pem);
  if (!key) return key.error();
  return verify_session_token(token, key.value(), now, leeway_seconds);
}

Result<std::string> jwks_json(const RsaKey& key) {
  auto kid = key.key_id();
  auto n = key.modulus();
  auto e = key.exponent();
  if (!kid) return kid.error();
  if (!n) return n.error();
  if (!e) return e.error();
  const json jwk = {{"kty", "RSA"},       {"use", "sig"},   {"alg", "RS256"},
                    {"kid", kid.value()}, {"n", n.value()}, {"e", e.value()}};
  return json({{"keys", json::array({jwk})}}).dump();
}

}  // namespace ledgora::server
