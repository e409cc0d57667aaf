/*
 * Exercises prepare_request without a server: a table of URLs for the scheme and host rule, then
 * single tests for the method, the order of checks and the headers. The tests start from get(),
 * which yields a request that is valid apart from its URL, and spoil one part at a time. Error
 * texts are compared in full, so rewording a message in prepare_request breaks these tests.
 */
#include "clerk_fapi/prepared_request.h"

#include <gtest/gtest.h>

namespace {

using clerk_fapi::FapiRequest;

// The null CA bundle has no effect here, since prepare_request reads just the two host fields.
const clerk_fapi::RelayConfig kConfig{"clerk.ledgora.com.tr", ".clerk.accounts.dev", nullptr};

// GET with no headers and no body passes the later checks, so a failure comes from the URL unless
// the test changes something else.
FapiRequest get(std::string url) { return FapiRequest{std::move(url), "GET", {}, std::nullopt}; }

struct UrlCase {
  const char* url;
  const char* error;  // empty: accepted
};

class PreparedUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(PreparedUrlTest, AppliesSchemeAndHostRule) {
  const auto prepared = clerk_fapi::prepare_request(get(GetParam().url), kConfig);
  if (std::string(GetParam().error).empty()) {
    // The streamed text is evaluated only when the expectation fails, so error() is not called on
    // an accepted request.
    EXPECT_TRUE(prepared.ok()) << GetParam().url << ": " << prepared.error().message;
  } else {
    // ASSERT leaves the test at this point if the URL was accepted, before error() is read from a
    // result that has none.
    ASSERT_FALSE(prepared.ok()) << GetParam().url;
    EXPECT_EQ(prepared.error().message, GetParam().error);
  }
}

// The ftp and wss cases show that foreign schemes get through the parser and fail the host rule
// with the URL quoted, while a relative or empty URL already fails in the parser. The host
// clerk.ledgora.com.tr.evil.example shows that the production host must match whole, not as a
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Urls, PreparedUrlTest,
    testing::Values(
        UrlCase{"https://clerk.ledgora.com.tr/v1/client?_is_native=1", ""},
        UrlCase{"https://happy-cat-12.clerk.accounts.dev/v1/environment", ""},
        // Port, path, query and fragment play no part; the host is compared lower-cased.
        UrlCase{"https://CLERK.Ledgora.COM.tr:8443/x#frag", ""},
        UrlCase{"http://clerk.ledgora.com.tr/v1/client",
                "not a Clerk Frontend API URL: http://clerk.ledgora.com.tr/v1/client"},
        UrlCase{"https://evil.example/v1/client?x=1",
                "not a Clerk Frontend API URL: https://evil.example/v1/client?x=1"},
        // The text carries the normalised URL: lower-case host, default port gone, a path.
        UrlCase{"HTTPS://Evil.Example:443", "not a Clerk Frontend API URL: https://evil.example/"},
        UrlCase{"ftp://clerk.ledgora.com.tr/",
                "not a Clerk Frontend API URL: ftp://clerk.ledgora.com.tr/"},
        UrlCase{"wss://clerk.ledgora.com.tr/",
                "not a Clerk Frontend API URL: wss://clerk.ledgora.com.tr/"},
        UrlCase{"https://clerk.ledgora.com.tr.evil.example/",
                "not a Clerk Frontend API URL: https://clerk.ledgora.com.tr.evil.example/"},
        UrlCase{"/v1/client", "Bad scheme"}, UrlCase{"", "Bad scheme"},
        UrlCase{"https://", "No host part in the URL"},
        UrlCase{"https://clerk.ledgora.com.tr:99999/",
                "Port number was not a decimal number between 0 and 65535"}));

// The explicit length 43 keeps the text after the NUL: 29 characters up to the slash, the NUL, and
// 13 more. Without it the string would end at the slash and be accepted.
TEST(PreparedRequestTest, NulInUrlIsRejectedNotCutShort) {
  const auto prepared = clerk_fapi::prepare_request(
      get(std::string("https://clerk.ledgora.com.tr/\0@evil.example", 43)), kConfig);
  ASSERT_FALSE(prepared.ok());
  EXPECT_EQ(prepared.error().message, "Malformed input to a URL function");
}

TEST(PreparedRequestTest, ChecksMethodToken) {
  // Covers an empty method, a space, a line break, a delimiter and the non-ASCII bytes of a UTF-8
  // letter.
  for (const char* bad : {"", "GE T", "GET\r\n", "G(ET", "\xC3\x87"}) {
    FapiRequest request = get("https://clerk.ledgora.com.tr/");
    request.method = bad;
    const auto prepared = clerk_fapi::prepare_request(request, kConfig);
    ASSERT_FALSE(prepared.ok()) << bad;
    EXPECT_EQ(prepared.error().message, "invalid HTTP method");
  }
  // Lower-case "get" is accepted because a token may have either case, and "M-SEARCH" because the
  // hyphen is a token character.
  for (const char* good : {"GET", "PATCH", "get", "M-SEARCH"}) {
    FapiRequest request = get("https://clerk.ledgora.com.tr/");
    request.method = good;
    EXPECT_TRUE(clerk_fapi::prepare_request(request, kConfig).ok()) << good;
  }
}

// Both the scheme and the method are wrong here, so the message shows which check runs first.
TEST(PreparedRequestTest, UrlIsCheckedBeforeMethod) {
  FapiRequest request = get("http://clerk.ledgora.com.tr/");
  request.method = "BAD METHOD";
  const auto prepared = clerk_fapi::prepare_request(request, kConfig);
  ASSERT_FALSE(prepared.ok());
  EXPECT_EQ(prepared.error().message, "not a Clerk Frontend API URL: http://clerk.ledgora.com.tr/");
}

TEST(PreparedRequestTest, DropsOriginInAnyCaseAndKeepsTheRestInOrder) {
  FapiRequest request = get("https://clerk.ledgora.com.tr/");
  // Three of the seven entries are spellings of origin. The four others must stay, with both x-dup
  // entries kept apart and the empty value accepted.
  request.headers = {{"Origin", "ledgora://localhost"},
                     {"authorization", "tok"},
                     {"ORIGIN", "x"},
                     {"x-dup", "1"},
                     {"origin", "y"},
                     {"x-dup", "2"},
                     {"x-empty", ""}};
  const auto prepared = clerk_fapi::prepare_request(request, kConfig);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  const clerk_fapi::HeaderList expected{
      {"authorization", "tok"}, {"x-dup", "1"}, {"x-dup", "2"}, {"x-empty", ""}};
  // HeaderList is a vector, so this compares the order as well as the contents.
  EXPECT_EQ(prepared->headers, expected);
}

TEST(PreparedRequestTest, RefusesHeadersThatWouldBreakTheRequest) {
  struct Case {
    std::string name, value, error;
  };
  // Each case has one flaw. The first value would start a header line of its own if it were sent,
  // and the second needs its explicit length 3 to carry the NUL.
  for (const Case& c :
       std::vector<Case>{{"x-a", "1\r\nInjected: yes", "invalid HTTP header value"},
                         {"x-a", std::string("a\0b", 3), "invalid HTTP header value"},
                         {"x-a", "\x7F", "invalid HTTP header value"},
                         {"bad name", "1", "invalid HTTP header name"},
                         {"x-a:", "1", "invalid HTTP header name"},
                         {"", "1", "invalid HTTP header name"}}) {
    FapiRequest request = get("https://clerk.ledgora.com.tr/");
    request.headers = {{c.name, c.value}};
    const auto prepared = clerk_fapi::prepare_request(request, kConfig);
    ASSERT_FALSE(prepared.ok()) << c.name;
    EXPECT_EQ(prepared.error().message, c.error);
  }
}

}  // namespace
