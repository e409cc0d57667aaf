#include "crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "base64url.h"

namespace ledgora::server {
namespace {

TEST(Crypto, RandomTokensHaveTheRequestedSizeAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string t = random_token(32);
    EXPECT_TRUE(is_base64url(t, 43));
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 50u);
  const std::string code = random_digits(6);
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
}

TEST(Crypto, ConstantTimeEqualComparesContentAndLength) {
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_TRUE(constant_time_equal("", ""));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "abcd"));
}

TEST(Crypto, Sha256MatchesTheKnownPkceVector) {
  // The PKCE example verifier and its S256 challenge.
  EXPECT_EQ(base64url_encode(sha256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Crypto, PasswordHashAcceptsOnlyThePassword) {
  auto hash = hash_password("fındık-2024");
  ASSERT_TRUE(hash.ok());
  EXPECT_EQ(hash.value().rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(verify_password("fındık-2024", hash.value()));
  EXPECT_FALSE(verify_password("findik-2024", hash.value()));
  EXPECT_FALSE(verify_password("fındık-2024", "not a hash"));
  EXPECT_FALSE(verify_password("", ""));
}

}  // namespace
}  // namespace ledgora::server
