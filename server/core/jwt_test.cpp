#include "jwt.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base64url.h"

namespace ledgora::server {
namespace {

class JwtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto key = RsaKey::generate();
    ASSERT_TRUE(key.ok());
    key_ = new RsaKey(std::move(key.value()));
    auto other = RsaKey::generate();
    ASSERT_TRUE(other.ok());
    other_ = new RsaKey(std::move(other.value()));
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_;
  }
  static SessionClaims claims() {
    return {"sess_1", "user_1", "org_1", "org:admin", 1'700'000'000, 1'700'000'060};
  }
  static RsaKey* key_;
  static RsaKey* other_;
};
RsaKey* JwtTest::key_ = nullptr;
RsaKey* JwtTest::other_ = nullptr;

TEST_F(JwtTest, SignedTokenVerifiesWithThePublicPem) {
  auto token = sign_session_token(*key_, claims());
  ASSERT_TRUE(token.ok()) << token.error().message;
  auto pem = key_->public_pem();
  ASSERT_TRUE(pem.ok());
  auto verified = verify_session_token(token.value(), pem.value(), 1'700'000'030);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_EQ(verified->sid, "sess_1");
  EXPECT_EQ(verified->sub, "user_1");
  EXPECT_EQ(verified->org_id, "org_1");
  EXPECT_EQ(verified->org_role, "org:admin");
  EXPECT_EQ(verified->exp - verified->iat, 60);
}

TEST_F(JwtTest, TokenWithoutOrganizationOmitsTheOrgClaims) {
  SessionClaims c = claims();
  c.org_id.clear();
  c.org_role.clear();
  auto token = sign_session_token(*key_, c);
  ASSERT_TRUE(token.ok());
  const std::string& t = token.value();
  const auto a = t.find('.'), b = t.find('.', a + 1);
  auto payload = nlohmann::json::parse(base64url_decode(t.substr(a + 1, b - a - 1)).value());
  EXPECT_FALSE(payload.contains("org_id"));
  auto verified = verify_session_token(t, *key_, 1'700'000'030);
  ASSERT_TRUE(verified.ok());
  EXPECT_TRUE(verified->org_id.empty());
}

TEST_F(JwtTest, RejectsExpiredForeignTamperedAndMalformedTokens) {
  auto token = sign_session_token(*key_, claims()).value();
  const auto dot = token.find('.');
  std::string tampered_payload =
      base64url_encode(R"({"sid":"sess_1","sub":"user_2","iat":1700000000,"exp":1700000060})");
  std::string tampered =
      token.substr(0, dot + 1) + tampered_payload + token.substr(token.rfind('.'));
  std::string none_alg = base64url_encode(R"({"alg":"none"})") + token.substr(dot);
  struct Case {
    std::string token;
    const RsaKey* key;
    std::int64_t now;
  };
  const Case cases[] = {
      {token, key_, 1'700'000'100},    // expired
      {token, other_, 1'700'000'030},  // other key
      {tampered, key_, 1'700'000'030}, {none_alg, key_, 1'700'000'030},
      {"a.b", key_, 1'700'000'030},    {"a.b.c.d", key_, 1'700'000'030},
      {"", key_, 1'700'000'030},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(verify_session_token(c.token, *c.key, c.now).ok()) << c.token;
  }
}

TEST_F(JwtTest, JwksPublishesTheKeyThatVerifies) {
  auto jwks = nlohmann::json::parse(jwks_json(*key_).value());
  ASSERT_EQ(jwks["keys"].size(), 1u);
  const auto& jwk = jwks["keys"][0];
  EXPECT_EQ(jwk["kty"], "RSA");
  EXPECT_EQ(jwk["alg"], "RS256");
  EXPECT_EQ(jwk["e"], "AQAB");
  EXPECT_EQ(jwk["kid"], key_->key_id().value());
  EXPECT_EQ(base64url_decode(jwk["n"].get<std::string>()).value().size(), 256u);
}

}  // namespace
}  // namespace ledgora::server
