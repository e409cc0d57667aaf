// The backend API listener: mount_api() registers every operation under
// /api/v1 on an httplib::Server that the local stack's skeleton owns.
//
// Each request gets its own SQLite connection from a pool over
// `database_path`; every write is one transaction. Requests are scoped to the
// organization of the bearer token; no operation reads or changes another
// organization's rows. Handlers run on httplib's worker threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/migrations.h"
#include "ledgora/result.h"

namespace httplib {
class Server;
}

namespace ledgora::api {

struct DesktopTicket {
  std::string ticket;
  std::string organization_id;
};

struct ApiContext {
  // SQLite file shared with the other modules; the "api" schema must have
  // been applied (register_api_schema + Migrations::apply) before mounting.
  std::string database_path;
  // RS256 public key (SubjectPublicKeyInfo PEM) of the session tokens.
  std::string jwt_public_key_pem;
  // Origins whose browser requests are allowed (echoed in CORS headers).
  std::vector<std::string> allowed_origins = {"ledgora://localhost"};
  // How long after creation a user or organization is answered with
  // USER_NOT_PROVISIONED / ORGANIZATION_NOT_PROVISIONED.
  std::chrono::milliseconds provisioning_window{3000};
  // Creation time (seconds since the epoch) of a user / organization by id,
  // nullopt when unknown. Unset: no provisioning window is applied.
  std::function<Result<std::optional<int64_t>>(db::Database&, const std::string&)> user_created_at;
  std::function<Result<std::optional<int64_t>>(db::Database&, const std::string&)>
      organization_created_at;
  // Redeems a one-time desktop sign-in code against SHA-256(verifier); any
  // failure is answered as DESKTOP_AUTH_CODE_INVALID.
  std::function<Result<DesktopTicket>(db::Database&, const std::string& code,
                                      const std::string& code_verifier)>
      exchange_desktop_code;
};

// The api module's schema steps, oldest first.
std::vector<db::MigrationStep> api_schema_steps();
// Adds them to `migrations`.
void register_api_schema(db::Migrations& migrations);

// Registers the routes, CORS handling and the error envelope for unknown
// paths. Fails when the public key cannot be read. The server must not be
// running yet; state the routes need is owned by the routes themselves.
Status mount_api(httplib::Server& server, const ApiContext& context);

}  // namespace ledgora::api
