// The whole stack in-process on free ports over a fresh data directory.
#include "local_stack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/test_temp_dir.h"
#include "ledgora/build_settings.h"

namespace ledgora::server {
namespace {

// Starts a complete stack for each test. tmp is declared before stack, so the listeners stop and
// the database closes before the directory is deleted.
class LocalStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose free ports, so tests do not collide with each other or with a
    // running server.
    auto o = parse_stack_options({"serve", "--data", tmp.path(), "--api-port", "0", "--auth-port",
                                  "0", "--web-port", "0", "--updates-port", "0"});
    ASSERT_TRUE(o.ok());
    auto s = LocalStack::start(o.value());
    ASSERT_TRUE(s.ok()) << s.error().message;
    stack = std::move(s.value());
  }
  std::unique_ptr<httplib::SSLClient> tls(int port) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    // Trusts the local CA file and keeps verification on, so a request succeeds only if the
    // listener presents a certificate that this CA vouches for and that matches 127.0.0.1.
    c->set_ca_cert_path(std::string(settings::kLOCAL_CA_FILE).c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }
  TempDir tmp;
  std::unique_ptr<LocalStack> stack;
};

TEST_F(LocalStackTest, AllFourListenersAnswerOnLoopback) {
  auto ready = nlohmann::json::parse(stack->ready_line());
  EXPECT_EQ(ready["auth"], stack->auth_port());
  auto env = tls(stack->auth_port())->Get("/v1/environment");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->status, 200);
  httplib::Client web("127.0.0.1", stack->web_port());
  // The request is deliberately incomplete: a 400 is enough to show that the web listener is up
  // and its route is mounted.
  auto page = web.Get("/desktop/authorize?port=1");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 400);
  httplib::Client api("127.0.0.1", stack->api_port());
  // The code was never issued. Checking the error name in the body as well as the status tells
  // this refusal from any other 400.
  auto exchange = api.Post("/api/v1/desktop-auth/tickets",
                           R"({"code":"nope","codeVerifier":")" + std::string(64, 'v') + "\"}",
                           "application/json");
  ASSERT_TRUE(exchange);
  EXPECT_EQ(exchange->status, 400);
  EXPECT_NE(exchange->body.find("DESKTOP_AUTH_CODE_INVALID"), std::string::npos);
}

TEST_F(LocalStackTest, TheUpdateFeedServesItsFolderAndNothingElse) {
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // requested.
  std::ofstream(stack->data().updates_path() + "/latest.json") << R"({"version":"0.3.0"})";
  auto c = tls(stack->updates_port());
  auto latest = c->Get("/desktop/latest.json");
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->status, 200);
  EXPECT_EQ(latest->body, R"({"version":"0.3.0"})");
  // A missing file, an encoded and a plain climb to the signing key, and a dot file must all look
  // the same from outside: 404.
  for (const char* path : {"/desktop/missing.tar.gz", "/desktop/..%2Fkeys%2Fsession-signing.pem",
                           "/desktop/../keys/session-signing.pem", "/desktop/.hidden"}) {
    auto r = c->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
    EXPECT_EQ(r->body.find("PRIVATE KEY"), std::string::npos) << path;
  }
}

TEST_F(LocalStackTest, AStoppedStackFreesItsPortsForTheNextOne) {
  const int auth = stack->auth_port();
  // The old stack object stays alive, so it is stop() and not the destructor that has to release
  // the port.
  stack->stop();
  // Only the auth port is fixed to the old number. The data directory is reused too, so the second
  // start also runs the migrations over an existing database.
  auto again =
      parse_stack_options({"serve", "--data", tmp.path(), "--api-port", "0", "--auth-port",
                           std::to_string(auth), "--web-port", "0", "--updates-port", "0"});
  ASSERT_TRUE(again.ok());
  auto second = LocalStack::start(again.value());
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(second.value()->auth_port(), auth);
}

}  // namespace
}  // namespace ledgora::server
