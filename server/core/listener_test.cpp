#include "listener.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data_dir.h"
#include "ledgora/build_settings.h"
#include "test_temp_dir.h"

namespace ledgora::server {
namespace {

const std::string kCa(settings::kLOCAL_CA_FILE);

class TlsListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = DataDir::open(tmp_.path(), kCa);
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    auto listener = Listener::tls({.name = "test", .max_body_bytes = 1024},
                                  dir->tls_certificate_path(), dir->tls_key_path());
    ASSERT_TRUE(listener.ok()) << listener.error().message;
    listener_ = std::move(listener.value());
    listener_->server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ok\":true}", "application/json");
    });
    listener_->server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    listener_->server().Get("/boom", [](const httplib::Request&, httplib::Response&) {
      throw std::runtime_error("secret internals");
    });
    ASSERT_TRUE(listener_->start(0).ok());
  }

  std::unique_ptr<httplib::SSLClient> client() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", listener_->port());
    c->set_ca_cert_path(kCa.c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }

  TempDir tmp_;
  std::unique_ptr<Listener> listener_;
};

TEST_F(TlsListenerTest, ServesOverTlsVerifiedByTheLocalCa) {
  auto c = client();
  auto res = c->Get("/hello");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "{\"ok\":true}");
}

TEST_F(TlsListenerTest, ErrorsAnswerTheServiceShapeWithoutInternals) {
  auto c = client();
  struct Case {
    std::string path;
    std::string body;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"/nowhere", "", 404, "resource_not_found"},
      {"/boom", "", 500, "internal_error"},
      {"/echo", std::string(4096, 'x'), 413, "request_body_too_large"},
  };
  for (const auto& k : cases) {
    auto res = k.body.empty() ? c->Get(k.path) : c->Post(k.path, k.body, "text/plain");
    ASSERT_TRUE(res) << k.path;
    EXPECT_EQ(res->status, k.status) << k.path;
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << res->body;
    EXPECT_EQ(body["errors"][0]["code"], k.code) << k.path;
    EXPECT_EQ(res->body.find("secret internals"), std::string::npos);
  }
}

TEST(Listener, RefusesAPortThatIsTaken) {
  Listener first({.name = "a"});
  ASSERT_TRUE(first.start(0).ok());
  Listener second({.name = "b"});
  auto st = second.start(first.port());
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().message.find(std::to_string(first.port())), std::string::npos);
}

}  // namespace
}  // namespace ledgora::server
