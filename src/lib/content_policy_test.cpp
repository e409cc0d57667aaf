/*
 * Splits the built policy back into directives and compares each checked one as a whole string, so
 * an extra source fails a test just as a missing one does. The key decoder is also tested by
 * itself, with keys that must give no origin.
 */
#include "lib/content_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace ledgora {
namespace {

// Directive name -> its sources, as the browser splits the header.
std::map<std::string, std::string> directives(const std::string& policy) {
  std::map<std::string, std::string> out;
  std::stringstream in(policy);
  for (std::string item; std::getline(in, item, ';');) {
    // Items after the first start with the blank that follows the ';', which would otherwise
    // become part of the name.
    item.erase(0, item.find_first_not_of(' '));
    const size_t blank = item.find(' ');
    // Browsers ignore a repeated directive, so a second one would silently have no effect.
    EXPECT_EQ(out.count(item.substr(0, blank)), 0u) << item;
    out[item.substr(0, blank)] = blank == std::string::npos ? "" : item.substr(blank + 1);
  }
  return out;
}

TEST(ContentPolicyTest, ScriptsOnlyFromTheAppAndTheStartPagesOwnHashes) {
  const std::string_view hashes[] = {"sha256-AAAA", "sha256-BBBB"};
  const auto d = directives(content_security_policy({
      .script_hashes = hashes,
      .api_base_url = "http://127.0.0.1:8780/api/v1",
      .publishable_key = "pk_test_MTI3LjAuMC4xOjg3ODEk",  // 127.0.0.1:8781
  }));
  EXPECT_EQ(d.at("default-src"), "'self'");
  EXPECT_EQ(d.at("script-src"), "'self' 'sha256-AAAA' 'sha256-BBBB'");
  // The path "/api/v1" is gone: only scheme, host and port go into the policy.
  EXPECT_EQ(d.at("connect-src"), "'self' http://127.0.0.1:8780");
  EXPECT_EQ(d.at("img-src"), "'self' data: blob: https://img.clerk.com https://127.0.0.1:8781");
  EXPECT_EQ(d.at("style-src"), "'self' 'unsafe-inline'");
  EXPECT_EQ(d.at("object-src"), "'none'");
  EXPECT_EQ(d.at("base-uri"), "'none'");
  EXPECT_EQ(d.at("frame-ancestors"), "'none'");
}

// "pk_test" has a single underscore and so no encoded part, while "pk_test_!!!" has one that is
// not base64. Both give an empty string, not an error.
TEST(ContentPolicyTest, FrontendApiOriginComesFromTheKeyOrNotAtAll) {
  const struct {
    const char* key;
    const char* origin;
  } cases[] = {
      {"pk_test_MTI3LjAuMC4xOjg3ODEk", "https://127.0.0.1:8781"},
      {"pk_live_Y2xlcmsubGVkZ29yYS5jb20udHIk", "https://clerk.ledgora.com.tr"},
      {"pk_test_Y2xlcmsubGVkZ29yYS5jb20udHI=", "https://clerk.ledgora.com.tr"},  // no "$"
      {"pk_test", ""},
      {"pk_test_!!!", ""},
      // Decodes to "a b; script-src *$": never into the header.
      {"pk_test_YSBiOyBzY3JpcHQtc3JjICok", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fapi_origin_of_key(c.key), c.origin) << c.key;
}

TEST(ContentPolicyTest, NoApiOriginWithoutAnAbsoluteUrl) {
  // script_hashes is left out and is therefore an empty span, which leaves 'self' as the only
  // script source.
  const auto d = directives(content_security_policy({.api_base_url = "", .publishable_key = ""}));
  EXPECT_EQ(d.at("connect-src"), "'self'");
  EXPECT_EQ(d.at("script-src"), "'self'");
  EXPECT_EQ(d.at("img-src"), "'self' data: blob: https://img.clerk.com");
}

}  // namespace
}  // namespace ledgora
