// Clients (one per signed-in program, identified by a bearer client token) and
// their sessions: creation, lookup, the session's pending tasks, the
// re-verification rule, and session tokens.
// Free functions over the caller's connection; thread-safe as such.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fapi_call.h"
#include "ledgora/result.h"

namespace ledgora::auth {

struct SessionRow {
  std::string id;
  std::string client_id;
  std::string user_id;
  std::string status;                  // active, ended, removed, revoked, expired
  std::string active_organization_id;  // empty for none
  std::int64_t first_factor_verified_at = 0;
  std::int64_t created_at = 0;
  std::int64_t last_active_at = 0;
  std::int64_t expire_at = 0;
  std::string user_agent;
  std::string ip_address;
};

struct NewClient {
  std::string id;
  std::string token;  // returned once, stored as a digest
};

Result<std::optional<std::string>> find_client_by_token(db::Database& db, const std::string& token);
Result<NewClient> create_client(db::Database& db);

Result<std::optional<SessionRow>> load_session(db::Database& db, const std::string& session_id);
// Active sessions of a client, oldest first.
Result<std::vector<SessionRow>> client_sessions(db::Database& db, const std::string& client_id);

Result<std::string> create_session(db::Database& db, const AuthContext& ctx,
                                   const std::string& client_id, const std::string& user_id,
                                   const std::string& user_agent, const std::string& ip_address);

// "reset-password" and/or "choose-organization", in that order.
Result<std::vector<std::string>> session_tasks(db::Database& db, const SessionRow& session);

// The session named by `_clerk_session_id` (else the client's last active
// one), when it belongs to this request's client and is active.
Result<SessionRow> current_session(Call& call, ServiceError& error);
// The session `session_id` of this request's client, when active.
Result<SessionRow> client_session(Call& call, const std::string& session_id, ServiceError& error);

// A `session_reverification_required` error when the session's first-factor
// verification is older than the instance allows.
std::optional<ServiceError> require_recent_verification(const Call& call,
                                                        const SessionRow& session);

// Ends a session with the given status.
Status end_session(db::Database& db, const std::string& session_id, const std::string& status);

// RS256 token for the session; the organization is `organization_id` when
// given (must be one of the user's), else the session's active one.
Result<std::string> mint_session_token(db::Database& db, const AuthContext& ctx,
                                       const SessionRow& session,
                                       const std::optional<std::string>& organization_id,
                                       ServiceError& error);

// Role of `user_id` in `organization_id`, empty when not a member.
Result<std::string> membership_role(db::Database& db, const std::string& organization_id,
                                    const std::string& user_id);

}  // namespace ledgora::auth
