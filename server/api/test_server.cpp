/*
 * Runs the real API inside the test process and talks to it over HTTP. The constructor prepares
 * the database, mounts the routes, binds a port and starts a listening thread; the destructor
 * stops and joins it. The request methods build headers with a freshly signed token and pass
 * through send(), which turns the result into a Response. The fixture helpers at the end post
 * through the same path and return the new id.
 */
#include "api/test_server.h"

#include <gtest/gtest.h>

#include "core/jwt.h"
#include "core/rsa_key.h"
#include "db/database.h"
#include "db/migrations.h"

namespace ledgora::api::testing {

namespace {

// Generated once per process on first use, because making an RSA key is slow. Sharing it also lets
// the static token() sign for any TestServer.
const server::RsaKey& signing_key() {
  static const server::RsaKey key = [] {
    auto k = server::RsaKey::generate(2048);
    if (!k) std::abort();
    return std::move(*k);
  }();
  return key;
}

Response to_response(const httplib::Result& result) {
  Response out;
  // When no answer arrived, status stays 0 and the body null, so a status check in the test fails
  // instead of an exception being thrown.
  if (!result) return out;
  out.status = result->status;
  out.headers = result->headers;
  if (result->has_header("ETag")) out.etag = result->get_header_value("ETag");
  if (!result->body.empty()) {
    // With exceptions off, a body that is not JSON becomes a discarded value rather than a throw.
    out.body = nlohmann::json::parse(result->body, nullptr, false);
  }
  return out;
}

}  // namespace

// Call it only on error replies that carry details: the body is const here, and nlohmann's const
// operator[] does not create missing keys.
std::vector<std::string> Response::details() const {
  std::vector<std::string> out;
  for (const auto& d : body["error"]["details"]) {
    out.push_back(d["field"].get<std::string>() + ": " + d["message"].get<std::string>());
  }
  return out;
}

TestServer::TestServer(std::function<void(ApiContext&)> customize,
                       std::function<void(db::Database&)> before_schema) {
  db_path_ = dir_.file("ledgora.db");
  {
    auto db = db::Database::open(db_path_);
    if (!db) throw std::runtime_error(db.error().message);
    // Must come before the migrations, so that a test can lay down an older schema for them to
    // upgrade.
    if (before_schema) before_schema(*db);
    db::Migrations migrations;
    register_api_schema(migrations);
    if (auto s = migrations.apply(*db); !s) throw std::runtime_error(s.error().message);
  }
  ApiContext context;
  context.database_path = db_path_;
  context.jwt_public_key_pem = signing_key().public_pem().value();
  context.provisioning_window = std::chrono::milliseconds(0);
  // Runs after the defaults are set and before mounting, so a test can override any of them.
  if (customize) customize(context);
  if (auto s = mount_api(server_, context); !s) throw std::runtime_error(s.error().message);
  // The system picks a free port, so several servers can run at once. Binding before the thread
  // starts means the port is known here.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("bind failed");
  // The constructor then waits until the server is running, so the first request cannot arrive too
  // early.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // listen_after_bind() returns only once the server is stopped, so joining first would hang.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestServer::public_key_pem() { return signing_key().public_pem().value(); }

std::string TestServer::token(const Identity& who) {
  server::SessionClaims claims;
  claims.sid = "sess_" + who.user;
  claims.sub = who.user;
  claims.org_id = who.org;
  // An identity without an organization carries no role either, whatever `role` says.
  claims.org_role = who.org.empty() ? "" : who.role;
  claims.iat = server::unix_now() - 10;
  // A negative expires_in yields a token that has already expired: -60 puts the expiry a minute
  // ago.
  claims.exp = server::unix_now() + who.expires_in;
  return server::sign_session_token(signing_key(), claims).value();
}

// Each call uses a new client, so no connection state carries over between requests. The body is
// sent for POST and PUT only.
Response TestServer::send(const std::string& method, const std::string& path,
                          const httplib::Headers& headers, const std::string& body) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30, 0);
  if (method == "GET") return to_response(client.Get(path.c_str(), headers));
  if (method == "POST") {
    return to_response(client.Post(path.c_str(), headers, body, "application/json"));
  }
  if (method == "PUT")
    return to_response(client.Put(path.c_str(), headers, body, "application/json"));
  if (method == "DELETE") return to_response(client.Delete(path.c_str(), headers));
  if (method == "OPTIONS") return to_response(client.Options(path.c_str(), headers));
  // An unsupported method gives status 0, the same as a failed connection.
  return {};
}

namespace {
httplib::Headers auth(const Identity& who, std::optional<int64_t> if_match = std::nullopt) {
  httplib::Headers h = {{"Authorization", "Bearer " + TestServer::token(who)}};
  // Sent in quotes as an entity tag, so version 3 becomes "3" with the quotes included. Without a
  // value the header is left out, which lets tests try an unconditional change.
  if (if_match) h.emplace("If-Match", "\"" + std::to_string(*if_match) + "\"");
  return h;
}
}  // namespace

Response TestServer::get(const std::string& path, const Identity& who) {
  return send("GET", path, auth(who));
}

Response TestServer::post(const std::string& path, const nlohmann::json& body,
                          const Identity& who) {
  return send("POST", path, auth(who), body.dump());
}

Response TestServer::put(const std::string& path, const nlohmann::json& body,
                         std::optional<int64_t> if_match, const Identity& who) {
  return send("PUT", path, auth(who, if_match), body.dump());
}

Response TestServer::del(const std::string& path, std::optional<int64_t> if_match,
                         const Identity& who) {
  return send("DELETE", path, auth(who, if_match));
}

namespace {
std::string created_id(const Response& r, const std::string& what) {
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value. The test is marked failed and continues with id "0".
  EXPECT_EQ(r.status, 201) << what << ": " << r.body.dump();
  if (r.status != 201) return "0";
  return r.data()["id"].get<std::string>();
}
}  // namespace

std::string make_product(TestServer& s, const nlohmann::json& body, const Identity& who) {
  return created_id(s.post("/api/v1/products", body, who), "product");
}

std::string make_person(TestServer& s, const std::string& first, const std::string& last,
                        const Identity& who) {
  return created_id(s.post("/api/v1/counterparties",
                           {{"kind", "person"}, {"firstName", first}, {"lastName", last}}, who),
                    "person");
}

std::string make_company(TestServer& s, const std::string& title, const Identity& who) {
  return created_id(
      s.post("/api/v1/counterparties", {{"kind", "company"}, {"companyName", title}}, who),
      "company");
}

}  // namespace ledgora::api::testing
