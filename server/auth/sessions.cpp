/*
 * Keeps clients and sessions in SQLite and turns a session into a signed token. A request's client
 * comes from hashing its bearer token; create_session then ties a user to that client and makes
 * the session the client's last active one, which current_session falls back on when the request
 * names none. current_session narrows to client_session, which narrows to load_session, and each
 * layer adds a check: expiry, ownership, status. Functions that take a ServiceError report twice:
 * the Result says that it failed, the ServiceError says what to answer.
 */
#include "sessions.h"

#include "core/crypto.h"
#include "core/jwt.h"
#include "ids.h"

namespace ledgora::auth {
namespace {

// read_session picks these by position, so a column added or moved here must move there too.
// COALESCE turns the nullable columns into empty strings, the form SessionRow uses for "none".
constexpr const char* kSessionColumns =
    "id, client_id, user_id, status, COALESCE(active_organization_id, ''), "
    "first_factor_verified_at, created_at, last_active_at, expire_at, COALESCE(user_agent, ''), "
    "COALESCE(ip_address, '')";

SessionRow read_session(const db::Statement& st) {
  SessionRow s;
  s.id = st.get_string(0);
  s.client_id = st.get_string(1);
  s.user_id = st.get_string(2);
  s.status = st.get_string(3);
  s.active_organization_id = st.get_string(4);
  s.first_factor_verified_at = st.get_int64(5);
  s.created_at = st.get_int64(6);
  s.last_active_at = st.get_int64(7);
  s.expire_at = st.get_int64(8);
  s.user_agent = st.get_string(9);
  s.ip_address = st.get_string(10);
  return s;
}

}  // namespace

// The digest is looked up instead of the token, since only digests are stored. An unknown token is
// a successful empty optional; an error means that storage failed.
Result<std::optional<std::string>> find_client_by_token(db::Database& db,
                                                        const std::string& token) {
  auto st = db.prepare("SELECT id FROM clients WHERE token_hash = ?");
  if (!st) return st.error();
  const std::string digest = server::sha256(token);
  st->bind(1, digest);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return std::optional<std::string>();
  return std::optional<std::string>(st->get_string(0));
}

Result<NewClient> create_client(db::Database& db) {
  NewClient client{new_id("client"), server::random_token(32)};
  auto st = db.prepare(
      "INSERT INTO clients (id, token_hash, created_at, updated_at) VALUES (?, ?, ?, ?)");
  if (!st) return st.error();
  const auto now = now_ms();
  // Only the digest reaches the table, so the token in the returned struct cannot be read back
  // later.
  st->bind(1, client.id).bind(2, server::sha256(client.token)).bind(3, now).bind(4, now);
  if (auto r = st->run(); !r) return r.error();
  return client;
}

Result<std::optional<SessionRow>> load_session(db::Database& db, const std::string& session_id) {
  auto st = db.prepare(std::string("SELECT ") + kSessionColumns + " FROM sessions WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, session_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return std::optional<SessionRow>();
  SessionRow s = read_session(st.value());
  // Expiry is worked out on reading and not written back: the row still says 'active'. With
  // expire_at 5000 the session is active at 4999 and expired at 5000. Code that queries the table
  // directly must therefore test expire_at as well as status.
  if (s.status == "active" && s.expire_at <= now_ms()) s.status = "expired";
  return std::optional<SessionRow>(std::move(s));
}

Result<std::vector<SessionRow>> client_sessions(db::Database& db, const std::string& client_id) {
  // Applies the same expiry limit as load_session, but in SQL. rowid settles the order of sessions
  // created in the same millisecond.
  auto st = db.prepare(std::string("SELECT ") + kSessionColumns +
                       " FROM sessions WHERE client_id = ? AND status = 'active' AND expire_at > ?"
                       " ORDER BY created_at, rowid");
  if (!st) return st.error();
  st->bind(1, client_id).bind(2, now_ms());
  std::vector<SessionRow> out;
  while (true) {
    auto row = st->step();
    if (!row) return row.error();
    if (!row.value()) break;
    out.push_back(read_session(st.value()));
  }
  return out;
}

// Runs three writes on the caller's connection and opens no transaction, so a caller that needs
// them to stand or fall together has to hold one.
Result<std::string> create_session(db::Database& db, const AuthContext& ctx,
                                   const std::string& client_id, const std::string& user_id,
                                   const std::string& user_agent, const std::string& ip_address) {
  const auto now = now_ms();
  // A user with exactly one organization starts in it; otherwise the session
  // gets the choose-organization task.
  std::string organization;
  {
    // Two rows are enough to tell "exactly one" from "several", however many memberships exist. No
    // rows leave count at 0, one leaves it at 1 and keeps the organization, two or more leave it
    // at 2 and clear it.
    auto st = db.prepare("SELECT organization_id FROM memberships WHERE user_id = ? LIMIT 2");
    if (!st) return st.error();
    st->bind(1, user_id);
    int count = 0;
    while (true) {
      auto row = st->step();
      if (!row) return row.error();
      if (!row.value()) break;
      if (count++ == 0) organization = st->get_string(0);
    }
    if (count != 1) organization.clear();
  }
  const std::string id = new_id("sess");
  auto st = db.prepare(
      "INSERT INTO sessions (id, client_id, user_id, status, active_organization_id,"
      " first_factor_verified_at, user_agent, ip_address, created_at, last_active_at, expire_at)"
      " VALUES (?, ?, ?, 'active', ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  st->bind(1, id).bind(2, client_id).bind(3, user_id);
  if (organization.empty())
    st->bind(4, nullptr);
  else
    st->bind(4, organization);
  // The user agent is cut to 512 bytes; shorter text passes unchanged. Expiry is fixed here from
  // the creation time, with seconds turned into milliseconds: a lifetime of 3600 adds 3,600,000.
  st->bind(5, now)
      .bind(6, user_agent.substr(0, 512))
      .bind(7, ip_address)
      .bind(8, now)
      .bind(9, now)
      .bind(10, now + ctx.settings.session_lifetime_seconds * 1000);
  if (auto r = st->run(); !r) return r.error();
  // Makes this the session that current_session picks when a request carries no session id.
  auto upd =
      db.prepare("UPDATE clients SET last_active_session_id = ?, updated_at = ? WHERE id = ?");
  if (!upd) return upd.error();
  upd->bind(1, id).bind(2, now).bind(3, client_id);
  if (auto r = upd->run(); !r) return r.error();
  auto user = db.prepare("UPDATE users SET last_sign_in_at = ? WHERE id = ?");
  if (!user) return user.error();
  user->bind(1, now).bind(2, user_id);
  if (auto r = user->run(); !r) return r.error();
  return id;
}

Result<std::vector<std::string>> session_tasks(db::Database& db, const SessionRow& session) {
  std::vector<std::string> tasks;
  auto st = db.prepare("SELECT password_reset_required FROM users WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, session.user_id);
  auto row = st->step();
  if (!row) return row.error();
  // A user row that is gone adds no task here; the organization task depends on the session alone.
  if (row.value() && st->get_int64(0) != 0) tasks.push_back("reset-password");
  if (session.active_organization_id.empty()) tasks.push_back("choose-organization");
  return tasks;
}

Result<SessionRow> client_session(Call& call, const std::string& session_id, ServiceError& error) {
  // Set up front so that the plain returns below answer "unauthenticated"; the other cases
  // overwrite it.
  error = unauthenticated();
  if (!call.client_id) return make_error("no client");
  auto s = load_session(call.db, session_id);
  if (!s) {
    error = internal_error(s.error().message);
    return s.error();
  }
  // Another client's session gets the same answer as a missing one, so the caller cannot tell that
  // the id exists.
  if (!s.value() || s.value()->client_id != *call.client_id) {
    error = not_found("session");
    return make_error("no such session");
  }
  if (s.value()->status != "active") return make_error("session is not active");
  return std::move(*s.value());
}

Result<SessionRow> current_session(Call& call, ServiceError& error) {
  error = unauthenticated();
  if (!call.client_id) return make_error("no client");
  std::string id = call.param("_clerk_session_id").value_or("");
  if (id.empty()) {
    auto st =
        call.db.prepare("SELECT COALESCE(last_active_session_id, '') FROM clients WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, *call.client_id);
    auto row = st->step();
    if (!row || !row.value()) return make_error("no client");
    id = st->get_string(0);
  }
  auto s = client_session(call, id, error);
  // A stale or foreign id means "not signed in" when it stands for the current session, so 404 is
  // replaced. Internal errors keep their own answer.
  if (!s && error.status == 404) error = unauthenticated();
  return s;
}

std::optional<ServiceError> require_recent_verification(const Call& call,
                                                        const SessionRow& session) {
  const std::int64_t max_age_ms = call.ctx.settings.reverification_max_age_seconds * 1000;
  // The limit itself still passes: with a maximum of 600 seconds, an age of 600,000 ms is accepted
  // and 600,001 ms is refused. The error then reports after_minutes as 600 / 60 = 10.
  if (now_ms() - session.first_factor_verified_at <= max_age_ms) return std::nullopt;
  ServiceError e{403, "session_reverification_required",
                 "You need to provide additional verification to perform this operation"};
  e.meta = {{"session_verification",
             {{"level", "first_factor"},
              {"after_minutes", call.ctx.settings.reverification_max_age_seconds / 60}}}};
  return e;
}

// Writes the status whatever the old one was, and checks no owner; callers must settle whose
// session it is first.
Status end_session(db::Database& db, const std::string& session_id, const std::string& status) {
  auto st = db.prepare("UPDATE sessions SET status = ?, last_active_at = ? WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, status).bind(2, now_ms()).bind(3, session_id);
  return st->run();
}

Result<std::string> membership_role(db::Database& db, const std::string& organization_id,
                                    const std::string& user_id) {
  auto st = db.prepare("SELECT role FROM memberships WHERE organization_id = ? AND user_id = ?");
  if (!st) return st.error();
  st->bind(1, organization_id).bind(2, user_id);
  auto row = st->step();
  if (!row) return row.error();
  return row.value() ? st->get_string(0) : std::string();
}

Result<std::string> mint_session_token(db::Database& db, const AuthContext& ctx,
                                       const SessionRow& session,
                                       const std::optional<std::string>& organization_id,
                                       ServiceError& error) {
  server::SessionClaims claims;
  claims.sid = session.id;
  claims.sub = session.user_id;
  // A given organization wins even when it is an empty string, which yields a token without
  // organization claims. Only an absent value falls back to the session's active one.
  claims.org_id = organization_id.value_or(session.active_organization_id);
  if (!claims.org_id.empty()) {
    // The role is read at each minting and not kept in the session, so a changed role or a lost
    // membership shows in the next token.
    auto role = membership_role(db, claims.org_id, session.user_id);
    if (!role) {
      error = internal_error(role.error().message);
      return role.error();
    }
    if (role.value().empty()) {
      error = ServiceError{404, "organization_not_found_or_unauthorized",
                           "organization not found or unauthorized"};
      return make_error("not a member");
    }
    claims.org_role = role.value();
  }
  // Token times are whole seconds while the tables use milliseconds: 1,700,000,000,999 becomes
  // 1,700,000,000, and a lifetime of 60 gives an exp of 1,700,000,060.
  claims.iat = now_ms() / 1000;
  claims.exp = claims.iat + ctx.settings.session_token_lifetime_seconds;
  auto token = server::sign_session_token(*ctx.signing_key, claims, ctx.base_url);
  if (!token) error = internal_error(token.error().message);
  return token;
}

}  // namespace ledgora::auth
