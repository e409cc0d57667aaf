/*
 * Starts the API in process with a fresh key pair: the public half goes to the API, and the
 * private half signs one session token that all requests carry. Routes are mounted before
 * listening begins.
 */
#include "served_api.h"

#include "api/api.h"
#include "core/jwt.h"
#include "core/rsa_key.h"

namespace ledgora::bench {

Result<std::unique_ptr<ServedApi>> ServedApi::start(const std::string& database_path,
                                                    const std::string& org) {
  auto key = server::RsaKey::generate(2048);
  if (!key) return key.error();
  auto pem = key->public_pem();
  if (!pem) return pem.error();
  api::ApiContext context;
  context.database_path = database_path;
  context.jwt_public_key_pem = *pem;
  context.provisioning_window = std::chrono::milliseconds(0);
  std::unique_ptr<ServedApi> served(new ServedApi());
  if (auto s = api::mount_api(served->listener_.server(), context); !s) return s.error();
  // Port 0 lets the system choose a free port, which port() then reports.
  if (auto s = served->listener_.start(0); !s) return s.error();
  // The session lasts 3,600 seconds from here, so a benchmark section must finish within the hour.
  server::SessionClaims claims{
      "sess", "user", org, "org:admin", server::unix_now(), server::unix_now() + 3600};
  auto token = server::sign_session_token(*key, claims);
  if (!token) return token.error();
  served->auth_ = {{"Authorization", "Bearer " + *token}};
  return served;
}

ServedApi::~ServedApi() { listener_.stop(); }

std::unique_ptr<httplib::Client> ServedApi::client() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port());
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  // Generous, so slow requests are measured instead of cut off.
  client->set_read_timeout(60, 0);
  return client;
}

}  // namespace ledgora::bench
