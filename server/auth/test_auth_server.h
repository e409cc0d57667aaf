// Test fixture: a real auth listener (TLS, local CA) over a fresh data
// directory, plus a small native client that speaks the Frontend API like the
// program's client library does (form bodies, _is_native=1, client token in
// `authorization`).
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "auth_context.h"
#include "core/data_dir.h"
#include "core/listener.h"
#include "core/test_temp_dir.h"
#include "db/connection_pool.h"
#include "fapi_router.h"

namespace ledgora::auth {

struct FapiReply {
  int status = 0;
  nlohmann::json body;
  std::string authorization;
  std::string raw;

  // First error code, or "" for a success.
  std::string code() const;
  std::string param() const;
};

class TestAuthServer {
 public:
  TestAuthServer();
  ~TestAuthServer();

  AuthContext& context() { return ctx_; }
  db::Database& db() { return *db_; }
  const server::DataDir& data() const { return *data_; }
  int port() const { return listener_->port(); }

  // A user with a verified address, optionally admin/member of an organization.
  std::string add_user(const std::string& email, const std::string& password = "Parola.2024",
                       bool can_create = true);
  std::string ticket_for(const std::string& user_id);
  // Codes sent to `email` for `purpose`, oldest first, and the last of them.
  std::vector<std::string> codes(const std::string& email, const std::string& purpose) const;
  std::string last_code(const std::string& email, const std::string& purpose) const;

 private:
  server::TempDir tmp_;
  std::unique_ptr<server::DataDir> data_;
  std::unique_ptr<db::ConnectionPool> pool_;
  std::unique_ptr<db::Database> db_;
  AuthContext ctx_;
  std::unique_ptr<server::Listener> listener_;
  std::unique_ptr<FapiRouter> router_;
};

// One signed-in (or not yet) client of the auth listener.
class FapiClient {
 public:
  explicit FapiClient(const TestAuthServer& server);

  FapiReply get(const std::string& path);
  FapiReply post(const std::string& path, const httplib::Params& form = {},
                 const std::string& method = "POST");
  FapiReply upload(const std::string& path, const std::string& content,
                   const std::string& method = "POST");

  // Signs in with a ticket; answers the new session's id.
  std::string sign_in(const std::string& ticket);
  std::string session_id;
  std::string token;
  bool native = true;

 private:
  std::string with_query(const std::string& path, const std::string& method) const;
  FapiReply finish(const httplib::Result& res);
  std::unique_ptr<httplib::SSLClient> http_;
};

// Sends `count` requests at once, as `client` (same token and session) from
// `threads` connections of their own; answers in the order they finished.
std::vector<FapiReply> send_in_parallel(const TestAuthServer& server, const FapiClient& client,
                                        int count,
                                        const std::function<FapiReply(FapiClient&)>& request,
                                        int threads = 16);

}  // namespace ledgora::auth
