// A real backend API on a loopback port for tests: a temp SQLite file with
// the schema applied, a test RSA key that signs session tokens, and a small
// JSON client. Each TestServer is independent; the key is shared per process.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "api/api.h"
#include "db/test_support.h"

namespace ledgora::api::testing {

struct Response {
  int status = 0;
  nlohmann::json body;
  std::optional<std::string> etag;
  httplib::Headers headers;
  const nlohmann::json& data() const { return body["data"]; }
  std::string key() const { return body["error"]["key"].get<std::string>(); }
  // "field: message" of every detail, in order.
  std::vector<std::string> details() const;
};

struct Identity {
  std::string user = "user_1";
  std::string org = "org_1";
  std::string role = "org:admin";
  int64_t expires_in = 3600;
};

class TestServer {
 public:
  // `customize` may change the context before mounting (provisioning hooks,
  // exchange function...). `before_schema` gets the fresh database before the
  // api schema is brought up to date (e.g. to lay down an older release's).
  explicit TestServer(std::function<void(ApiContext&)> customize = {},
                      std::function<void(db::Database&)> before_schema = {});
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer();

  int port() const { return port_; }
  const std::string& database_path() const { return db_path_; }

  static std::string token(const Identity& who);
  // PEM of the public half of the key that signs token().
  static std::string public_key_pem();

  Response get(const std::string& path, const Identity& who = {});
  Response post(const std::string& path, const nlohmann::json& body, const Identity& who = {});
  Response put(const std::string& path, const nlohmann::json& body, std::optional<int64_t> if_match,
               const Identity& who = {});
  Response del(const std::string& path, std::optional<int64_t> if_match, const Identity& who = {});
  Response send(const std::string& method, const std::string& path, const httplib::Headers& headers,
                const std::string& body = {});

 private:
  db::testing::TempDir dir_;
  std::string db_path_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Helpers that build the usual fixtures and fail the test on refusal.
std::string make_product(TestServer& s, const nlohmann::json& body, const Identity& who = {});
std::string make_person(TestServer& s, const std::string& first, const std::string& last,
                        const Identity& who = {});
std::string make_company(TestServer& s, const std::string& title, const Identity& who = {});

}  // namespace ledgora::api::testing
