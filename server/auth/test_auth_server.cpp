/*
 * Runs a real auth server inside the test process and drives it over HTTPS. The fixture builds its
 * parts in dependency order, from data directory through schema and connection pool to listener
 * and router, and seeds users and tickets straight through its own database connection. FapiClient
 * carries the client token and session id from one reply to the next request, so a test normally
 * goes add_user, ticket_for, sign_in and then its calls. Mailed codes are read back from the
 * outbox file.
 */
#include "test_auth_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "fapi.h"
#include "ledgora/build_settings.h"
#include "schema.h"
#include "sign_in_ticket.h"
#include "users.h"

namespace ledgora::auth {

// A body that was not JSON is no object either, so it gives "" too; tests should look at status as
// well.
std::string FapiReply::code() const {
  if (body.is_object() && body.contains("errors")) return body["errors"][0]["code"];
  return {};
}

std::string FapiReply::param() const {
  if (body.is_object() && body.contains("errors"))
    return body["errors"][0]["meta"].value("param_name", "");
  return {};
}

// Setup failures throw because gtest's fatal assertions cannot be used in a constructor.
TestAuthServer::TestAuthServer() {
  auto data = server::DataDir::open(tmp_.path(), std::string(settings::kLOCAL_CA_FILE));
  if (!data) throw std::runtime_error(data.error().message);
  data_ = std::make_unique<server::DataDir>(std::move(data.value()));
  auto db = db::Database::open(data_->database_path());
  if (!db) throw std::runtime_error(db.error().message);
  db_ = std::make_unique<db::Database>(std::move(db.value()));
  db::Migrations migrations;
  register_auth_schema(migrations);
  // The tables are made through db_ before the pool is opened on the same file, so pooled
  // connections find the schema in place.
  if (auto st = migrations.apply(*db_); !st) throw std::runtime_error(st.error().message);
  pool_ = std::make_unique<db::ConnectionPool>(data_->database_path());

  auto listener = server::Listener::tls({.name = "auth", .max_body_bytes = 11 * 1024 * 1024},
                                        data_->tls_certificate_path(), data_->tls_key_path());
  if (!listener) throw std::runtime_error(listener.error().message);
  listener_ = std::move(listener.value());
  // Port 0 lets the system choose a free port, so base_url can be built only after bind. Routes
  // are mounted before serve, so no request meets a server without them.
  if (auto st = listener_->bind(0); !st) throw std::runtime_error(st.error().message);
  ctx_.pool = pool_.get();
  ctx_.signing_key = &data_->signing_key();
  ctx_.outbox_path = data_->outbox_path();
  ctx_.base_url = "https://127.0.0.1:" + std::to_string(listener_->port());
  router_ = mount_auth(listener_->server(), ctx_);
  if (auto st = listener_->serve(); !st) throw std::runtime_error(st.error().message);
}

// Members are destroyed in reverse order, router_ before listener_; stopping first keeps requests
// from reaching a router that is gone.
TestAuthServer::~TestAuthServer() { listener_->stop(); }

std::string TestAuthServer::add_user(const std::string& email, const std::string& password,
                                     bool can_create) {
  NewUser u{.email = email, .password = password, .first_name = "Test", .last_name = "Kişi"};
  u.create_organization_enabled = can_create;
  auto id = create_user(*db_, u);
  // gtest evaluates the streamed part only when the check fails, so error() is not read on a
  // success.
  EXPECT_TRUE(id.ok()) << id.error().message;
  return id.ok() ? id.value() : std::string();
}

std::string TestAuthServer::ticket_for(const std::string& user_id) {
  // Valid for 60,000 ms, one minute, so redeem it soon.
  auto t = mint_sign_in_ticket(*db_, user_id, 60000);
  EXPECT_TRUE(t.ok());
  return t.ok() ? t.value() : std::string();
}

std::vector<std::string> TestAuthServer::codes(const std::string& email,
                                               const std::string& purpose) const {
  std::ifstream in(data_->outbox_path());
  std::string line;
  std::vector<std::string> found;
  // The outbox holds one JSON object per line, appended in sending order. A missing file gives an
  // empty list; a malformed line throws.
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j["to"] == email && j["purpose"] == purpose) found.push_back(j["code"]);
  }
  return found;
}

std::string TestAuthServer::last_code(const std::string& email, const std::string& purpose) const {
  auto found = codes(email, purpose);
  return found.empty() ? std::string() : found.back();
}

FapiClient::FapiClient(const TestAuthServer& server)
    : http_(std::make_unique<httplib::SSLClient>("127.0.0.1", server.port())) {
  http_->set_ca_cert_path(std::string(settings::kLOCAL_CA_FILE).c_str());
  http_->enable_server_certificate_verification(true);
}

// PATCH on "/v1/me" with session "sess_1" becomes
// "/v1/me?_is_native=1&_method=PATCH&_clerk_session_id=sess_1". Methods other than GET and POST
// travel as POST with _method. Values are not escaped, so the session id must be plain URL text.
std::string FapiClient::with_query(const std::string& path, const std::string& method) const {
  std::string q = path + (path.find('?') == std::string::npos ? "?" : "&");
  if (native) q += "_is_native=1&";
  if (method != "GET" && method != "POST") q += "_method=" + method + "&";
  if (!session_id.empty()) q += "_clerk_session_id=" + session_id;
  return q;
}

FapiReply FapiClient::finish(const httplib::Result& res) {
  FapiReply r;
  // A failed connection leaves status at 0, which no HTTP reply has.
  if (!res) return r;
  r.status = res->status;
  r.raw = res->body;
  // The last argument turns off exceptions: a body that is not JSON, such as an image, becomes a
  // discarded value and stays readable in raw.
  r.body = nlohmann::json::parse(res->body, nullptr, false);
  r.authorization = res->get_header_value("Authorization");
  // A reply that carries a token replaces the client's own; one without leaves it as it was.
  if (!r.authorization.empty()) token = r.authorization;
  return r;
}

FapiReply FapiClient::get(const std::string& path) {
  httplib::Headers headers = {{"Authorization", token}};
  return finish(http_->Get(with_query(path, "GET").c_str(), headers));
}

FapiReply FapiClient::post(const std::string& path, const httplib::Params& form,
                           const std::string& method) {
  httplib::Headers headers = {{"Authorization", token}};
  return finish(http_->Post(with_query(path, method).c_str(), headers, form));
}

FapiReply FapiClient::upload(const std::string& path, const std::string& content,
                             const std::string& method) {
  httplib::Headers headers = {{"Authorization", token}};
  httplib::MultipartFormDataItems items = {
      {"file", content, "picture.bin", "application/octet-stream"}};
  return finish(http_->Post(with_query(path, method).c_str(), headers, items));
}

std::string FapiClient::sign_in(const std::string& ticket) {
  auto r = post("/v1/client/sign_ins", {{"strategy", "ticket"}, {"ticket", ticket}});
  EXPECT_EQ(r.status, 200) << r.raw;
  if (r.status != 200) return {};
  // From here on the client's requests name this session; finish has already taken over any token
  // from the reply.
  session_id = r.body["response"]["created_session_id"];
  return session_id;
}

std::vector<FapiReply> send_in_parallel(const TestAuthServer& server, const FapiClient& client,
                                        int count,
                                        const std::function<FapiReply(FapiClient&)>& request,
                                        int threads) {
  std::atomic<int> next{0};
  std::mutex mutex;
  std::vector<FapiReply> replies;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      FapiClient own(server);
      own.session_id = client.session_id;
      own.token = client.token;
      own.native = client.native;
      // Workers draw numbers from one counter until count is used up. With count 5 and 16 threads,
      // five workers get 0 to 4 and the rest leave without a request.
      while (next.fetch_add(1) < count) {
        FapiReply reply = request(own);
        // Locked only after the request has returned, so requests overlap and only the storing of
        // replies is serialized.
        std::lock_guard lock(mutex);
        replies.push_back(std::move(reply));
      }
    });
  }
  for (auto& w : workers) w.join();
  return replies;
}

}  // namespace ledgora::auth
