// clerk_fetch against a real loopback HTTPS server with a throw-away CA.
#include "clerk_fapi/clerk_fetch.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "clerk_fapi/testing/silent_server.h"
#include "clerk_fapi/testing/test_tls_server.h"

namespace {

using clerk_fapi::FapiRequest;
using clerk_fapi::HeaderList;

// gtest builds a new fixture for each test, so server_ starts without recorded requests and the
// request counts below cover one test only. SetUp builds config_ from that server's CA text, which
// is what lets the TLS handshake succeed.
class ClerkFetchTest : public testing::Test {
 protected:
  void SetUp() override {
    auto config =
        clerk_fapi::make_relay_config("127.0.0.1", ".clerk.accounts.dev", server_.ca_pem());
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
    // default-constructed config_.
    ASSERT_TRUE(config.ok()) << config.error().message;
    config_ = std::move(config).value();
  }

  ledgora::Result<clerk_fapi::FapiResponse> fetch(FapiRequest request) {
    return clerk_fapi::clerk_fetch(request, config_);
  }

  clerk_fapi::testing::TestTlsServer server_;
  clerk_fapi::RelayConfig config_;
};

// Both spellings of Origin are given and neither is in the expected head, so the name is matched
// without regard to case. Repeated names stay as separate lines in their order. header_list turns
// x-empty and x-blank into "x-empty;" and "x-blank;", which libcurl sends as a name and a bare
// colon.
TEST_F(ClerkFetchTest, SendsExactlyTheGivenHeadersAndBody) {
  server_.set_response("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  // The explicit length 25 is 23 characters of text plus the bytes 0x00 and 0xFF. Without it the
  // std::string would end at the NUL, and the test could not show that the body goes out by size.
  const auto response = fetch({server_.url("/v1/client/sign_ins?_is_native=1"),
                               "POST",
                               {{"authorization", "client-token"},
                                {"Origin", "ledgora://localhost"},
                                {"content-type", "application/x-www-form-urlencoded"},
                                {"x-repeat", "1"},
                                {"x-repeat", "2"},
                                {"x-empty", ""},
                                {"x-blank", " \t "},
                                {"ORIGIN", "x"}},
                               std::string("strategy=ticket&ticket=\x00\xFF", 25)});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "{}");

  const auto requests = server_.requests();
  // Fatal, because requests[0] is read next.
  ASSERT_EQ(requests.size(), 1u);
  // No Accept, User-Agent, Expect, Accept-Encoding or Origin: only Host and
  // Content-Length come from the HTTP layer itself.
  EXPECT_EQ(requests[0].head,
            "POST /v1/client/sign_ins?_is_native=1 HTTP/1.1\r\n"
            "Host: 127.0.0.1:" +
                std::to_string(server_.port()) +
                "\r\n"
                "authorization: client-token\r\n"
                "content-type: application/x-www-form-urlencoded\r\n"
                "x-repeat: 1\r\n"
                "x-repeat: 2\r\n"
                "x-empty:\r\n"
                "x-blank:\r\n"
                "Content-Length: 25\r\n");
  EXPECT_EQ(requests[0].body, std::string("strategy=ticket&ticket=\x00\xFF", 25));
}

// clerk_fetch does not set CURLOPT_FAILONERROR, so libcurl reports CURLE_OK for 401 and 503 as
// well, and the caller gets the status and the error body to judge for itself.
TEST_F(ClerkFetchTest, AnyStatusIsASuccessWithItsBody) {
  struct Case {
    std::string raw;
    std::uint16_t status;
    std::string body;
  };
  const std::string errors = R"({"errors":[{"code":"authentication_invalid"}]})";
  // The 401 case computes Content-Length from the body so that the two cannot drift apart. A 204
  // has no body by definition and so carries no length.
  for (const Case& c : std::vector<Case>{
           {"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", 204, ""},
           {"HTTP/1.1 401 Unauthorized\r\nContent-Length: " + std::to_string(errors.size()) +
                "\r\nConnection: close\r\n\r\n" + errors,
            401, errors},
           {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
            503, ""}}) {
    server_.set_response(c.raw);
    const auto response = fetch({server_.url("/v1/client"), "GET", {}, std::nullopt});
    ASSERT_TRUE(response.ok()) << response.error().message;
    EXPECT_EQ(response->status, c.status);
    EXPECT_EQ(response->body, c.body);
  }
}

TEST_F(ClerkFetchTest, HeadersLowerCasedInOrderAndNonAsciiValuesDropped) {
  // X-Name holds the bytes 0xC4 0xB0 and X-Bell the control byte 0x07; both lie outside tab and
  // 0x20-0x7E, so response_headers skips those two headers. The X-Bell literal is split because
  // "\x07b" would be read as the single escape 0x7B.
  server_.set_response(
      "HTTP/1.1 200 OK\r\n"
      "Authorization: new-client-token\r\n"
      "Set-Cookie: __client=a; Path=/\r\n"
      "X-Name: \xC4\xB0stanbul\r\n"
      "Set-Cookie: __session=b; Path=/\r\n"
      "X-Tab: a\tb\r\n"
      "X-Bell: a\x07"
      "b\r\n"
      "Content-Length: 0\r\n"
      "Connection: close\r\n\r\n");
  const auto response = fetch({server_.url("/v1/client"), "GET", {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().message;
  // The two set-cookie entries must stay separate pairs in order of arrival; a map or a joined
  // value would lose one or blur where it ends.
  const HeaderList expected{{"authorization", "new-client-token"},
                            {"set-cookie", "__client=a; Path=/"},
                            {"set-cookie", "__session=b; Path=/"},
                            {"x-tab", "a\tb"},
                            {"content-length", "0"},
                            {"connection", "close"}};
  EXPECT_EQ(response->headers, expected);
}

// The first response sets two cookies and the second request is the one that could return them.
// Each fetch creates its own CurlEasy and never turns on libcurl's cookie engine, so nothing
// carries over.
TEST_F(ClerkFetchTest, CookiesAreNeitherStoredNorSent) {
  server_.set_response(
      "HTTP/1.1 200 OK\r\nSet-Cookie: __client=a; Path=/\r\nSet-Cookie: __session=b; Path=/\r\n"
      "Content-Length: 0\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(fetch({server_.url("/v1/client"), "GET", {}, std::nullopt}).ok());
  ASSERT_TRUE(fetch({server_.url("/v1/client"), "GET", {}, std::nullopt}).ok());
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // find is case-sensitive, hence one check for each spelling of the header name.
  EXPECT_EQ(requests[1].head.find("Cookie"), std::string::npos) << requests[1].head;
  EXPECT_EQ(requests[1].head.find("cookie"), std::string::npos) << requests[1].head;
}

TEST_F(ClerkFetchTest, InvalidUtf8BodyIsReplacedNotRefused) {
  // Content-Length 6 counts o, k, 0xFF, 0xC3, ( and !. 0xFF can never occur in UTF-8, and 0xC3
  // needs a continuation byte but meets "(", so each becomes one U+FFFD (EF BF BD) while "("
  // survives.
  server_.set_response(
      "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nok\xFF\xC3(!");
  const auto response = fetch({server_.url("/"), "GET", {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->body, "ok\xEF\xBF\xBD\xEF\xBF\xBD(!");
}

TEST_F(ClerkFetchTest, HeadRequestEndsAfterTheHead) {
  // The head announces 1234 bytes that never come. CURLOPT_CUSTOMREQUEST changes only the method
  // word, so without CURLOPT_NOBODY libcurl would wait for them and fail when the connection
  // closes.
  server_.set_response("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nConnection: close\r\n\r\n");
  const auto response = fetch({server_.url("/"), "HEAD", {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "");
  EXPECT_TRUE(server_.requests().at(0).head.starts_with("HEAD / HTTP/1.1\r\n"));
}

TEST_F(ClerkFetchTest, RefusedUrlsNeverReachTheNetwork) {
  const std::string http = "http://127.0.0.1:" + std::to_string(server_.port()) + "/v1/client";
  const std::string foreign = "https://localhost:" + std::to_string(server_.port()) + "/v1/client";
  for (const std::string& url : {http, foreign}) {
    const auto response = fetch({url, "GET", {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().message, "not a Clerk Frontend API URL: " + url);
  }
  // A space cannot be part of an HTTP method token.
  const auto bad_method = fetch({server_.url("/"), "GE T", {}, std::nullopt});
  ASSERT_FALSE(bad_method.ok());
  EXPECT_EQ(bad_method.error().message, "invalid HTTP method");
  // Covers all three calls above: clerk_fetch returns the error of prepare_request before it
  // creates a libcurl handle.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClerkFetchTest, UnreachableHostFailsWithTheClientsMessage) {
  // A port that was just free: bind, read it, close.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so sin_port is 0 and bind lets the kernel pick a free port, which
  // getsockname then reads back. The socket never listens, so a connection to that port is
  // refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  close(fd);
  const auto response = fetch(
      {"https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", "GET", {}, std::nullopt});
  ASSERT_FALSE(response.ok());
  // Only the part built from curl_easy_strerror is compared; the detail after ": " comes from the
  // error buffer and varies with port and timing.
  EXPECT_TRUE(response.error().message.starts_with("Couldn't connect to server: "))
      << response.error().message;
}

TEST_F(ClerkFetchTest, UntrustedCertificateIsRefused) {
  // The system store alone does not know the test CA: verification stays on.
  const auto system_only = clerk_fapi::make_relay_config("127.0.0.1", ".clerk.accounts.dev", "");
  ASSERT_TRUE(system_only.ok());
  const auto response =
      clerk_fapi::clerk_fetch({server_.url("/"), "GET", {}, std::nullopt}, system_only.value());
  ASSERT_FALSE(response.ok());
  // The wording depends on the TLS library, so one word is looked for instead of the whole
  // message.
  EXPECT_NE(response.error().message.find("certificate"), std::string::npos)
      << response.error().message;
  // The handshake fails before any HTTP bytes are sent, so the server has no request to record.
  EXPECT_TRUE(server_.requests().empty());
}

// Covers both time-outs of the config. The silent server is stopped by connect_timeout, which in
// libcurl includes the TLS handshake; the other two cases finish the handshake and then fall under
// the low-speed limit that clerk_fetch sets from stall_timeout.
TEST_F(ClerkFetchTest, StalledConnectionFailsWithATimeOut) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    bool handshake;    // false: the server accepts and never says a word
    std::string head;  // sent before the server goes silent; empty = nothing
    const char* error;
  };
  // The last case promises 10 bytes and delivers 2, so a transfer that has already begun must also
  // end in the time-out and not as a short success.
  const Case cases[] = {
      {"no TLS handshake", false, "", "Timeout was reached: SSL connection timeout"},
      {"no response head", true, "", "Timeout was reached: Operation too slow."},
      {"body cut short", true, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{}",
       "Timeout was reached: Operation too slow."},
  };
  for (const auto& c : cases) {
    // Both servers are built afresh for each case, but only the one chosen by c.handshake is
    // contacted.
    clerk_fapi::testing::SilentServer silent;
    clerk_fapi::testing::TestTlsServer stalling;
    stalling.set_response(c.head);
    stalling.stall_after_response();
    auto config =
        clerk_fapi::make_relay_config("127.0.0.1", ".clerk.accounts.dev", stalling.ca_pem());
    ASSERT_TRUE(config.ok()) << config.error().message;
    config->connect_timeout = 1s;
    config->stall_timeout = 1s;
    const std::string url = c.handshake ? stalling.url("/v1/client") : silent.url("/v1/client");

    const auto started = std::chrono::steady_clock::now();
    const auto response = clerk_fapi::clerk_fetch({url, "GET", {}, std::nullopt}, config.value());
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(response.ok()) << c.what;
    EXPECT_TRUE(response.error().message.starts_with(c.error))
        << c.what << ": " << response.error().message;
    // Far above the 1 s time-outs to leave room for a slow machine, yet low enough to show that
    // the configured values were used.
    EXPECT_LT(took, 10s) << c.what;
  }
}

}  // namespace
