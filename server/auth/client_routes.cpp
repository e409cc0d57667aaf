// Client, sign-in, session, token and session-verification endpoints.
#include "core/crypto.h"
#include "db/transaction.h"
#include "email_codes.h"
#include "environment.h"
#include "ids.h"
#include "password_check.h"
#include "records.h"
#include "routes.h"
#include "sessions.h"
#include "sign_in_ticket.h"

namespace ledgora::auth {
namespace {

// For failures of the database or a helper. Refusals caused by the request go out through
// param_error or ServiceError instead, so the client can tell the two apart.
Answer fail(const Error& e) { return internal_error(e.message); }

std::string masked(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return email;
  return email.substr(0, 1) + "***" + email.substr(at);
}

Answer get_client(Call& call) {
  if (!call.client_id) return Answer::wrapped(nullptr);
  auto c = client_json(call.db, call.ctx, *call.client_id);
  if (!c) return fail(c.error());
  // The id no longer leads to a client, so it is dropped from the call and the answer is null, as
  // for a request that came without one.
  if (c->is_null()) call.client_id.reset();
  return Answer::wrapped(c.value());
}

// Always makes a new client, even when the call already has one. The new id has to be in the call
// before get_client runs, because that is where it reads which client to report.
Answer create_client_answer(Call& call) {
  auto created = create_client(call.db);
  if (!created) return fail(created.error());
  call.client_id = created->id;
  call.issued_client_token = created->token;
  return get_client(call);
}

Answer destroy_client(Call& call) {
  if (!call.client_id) return Answer::wrapped(nullptr);
  auto st = call.db.prepare("DELETE FROM clients WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, *call.client_id);
  if (auto r = st->run(); !r) return fail(r.error());
  // Copied before the reset, because the answer still has to name the deleted client.
  const std::string id = *call.client_id;
  call.client_id.reset();
  return Answer::wrapped(deleted_json("client", id));
}

// Touches active sessions only, so one already marked removed keeps that status. The client itself
// stays, and the answer is read again after the update to show the result.
Answer end_all_sessions(Call& call) {
  if (!call.client_id) return Answer::wrapped(nullptr);
  auto st = call.db.prepare(
      "UPDATE sessions SET status = 'ended', last_active_at = ? WHERE client_id = ? AND status = "
      "'active'");
  if (!st) return fail(st.error());
  st->bind(1, now_ms()).bind(2, *call.client_id);
  if (auto r = st->run(); !r) return fail(r.error());
  return get_client(call);
}

Answer sign_in(Call& call) {
  const std::string strategy = call.param("strategy").value_or("");
  if (strategy != "ticket")
    return param_error("strategy_for_user_invalid", "strategy",
                       "Only the ticket strategy is available on this instance");
  const std::string ticket = call.param("ticket").value_or("");
  if (ticket.empty()) return param_error("form_param_missing", "ticket", "ticket is missing");

  // Redeeming the ticket, creating a client if needed and creating the session are committed
  // together. The early returns below leave before the commit, so a later failure is not meant to
  // use up the ticket.
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // Checked before the ticket is redeemed, so a client that already has sessions is refused
  // without spending it.
  if (call.client_id) {
    auto existing = client_sessions(call.db, *call.client_id);
    if (!existing) return fail(existing.error());
    if (!existing->empty()) return ServiceError{400, "session_exists", "You're already signed in"};
  }
  auto user = redeem_sign_in_ticket(call.db, ticket);
  // An expired or invalid ticket is the caller's problem and gets a 400; any other error code is
  // reported as an internal failure.
  if (!user) {
    if (user.error().code == kTicketExpired)
      return param_error("ticket_expired", "ticket", "The ticket has expired", 400);
    if (user.error().code == kTicketInvalid)
      return param_error("ticket_invalid", "ticket", "The ticket is invalid", 400);
    return fail(user.error());
  }
  // Stays empty when the call already had a client. The token is held here and put into the call
  // only after the commit, so a failed commit does not hand out a token for a client that was not
  // stored.
  std::string token;
  if (!call.client_id) {
    auto created = create_client(call.db);
    if (!created) return fail(created.error());
    call.client_id = created->id;
    token = created->token;
  }
  auto session = create_session(call.db, call.ctx, *call.client_id, user.value(),
                                call.req.get_header_value("User-Agent"), call.req.remote_addr);
  if (!session) return fail(session.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  if (!token.empty()) call.issued_client_token = token;

  // The sign-in object is assembled just for this answer, with a fresh id, and is already
  // complete. What the client needs from it is created_session_id. The two deadlines are 10
  // minutes and 24 hours from now in milliseconds.
  const auto now = now_ms();
  return Answer::wrapped({{"object", "sign_in"},
                          {"id", new_id("sia")},
                          {"status", "complete"},
                          {"supported_identifiers", json::array()},
                          {"identifier", nullptr},
                          {"supported_first_factors", json::array()},
                          {"supported_second_factors", nullptr},
                          {"first_factor_verification",
                           {{"object", "verification"},
                            {"status", "verified"},
                            {"strategy", "ticket"},
                            {"attempts", 1},
                            {"expire_at", now + 600000},
                            {"verified_at_client", nullptr},
                            {"error", nullptr}}},
                          {"second_factor_verification", nullptr},
                          {"user_data", nullptr},
                          {"created_session_id", session.value()},
                          {"abandon_at", now + 86400000},
                          {"created_at", now},
                          {"updated_at", now}});
}

// Marks a session as the client's most recent one and can switch its organization. Leaving out
// active_organization_id keeps the current organization, an empty value clears it, and any other
// value needs a membership of the session's user.
Answer touch_session(Call& call) {
  ServiceError err;
  // client_session fills err when it finds no usable session, and err is then the answer. The
  // handlers below follow the same pattern.
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  std::string organization = session->active_organization_id;
  if (auto requested = call.param("active_organization_id")) {
    organization = *requested;
    if (!organization.empty()) {
      auto role = membership_role(call.db, organization, session->user_id);
      if (!role) return fail(role.error());
      // An empty role means no membership. The answer does not say whether the organization
      // exists.
      if (role->empty())
        return ServiceError{404, "organization_not_found_or_unauthorized",
                            "organization not found or unauthorized"};
    }
  }
  auto st = call.db.prepare(
      "UPDATE sessions SET active_organization_id = ?, last_active_at = ? WHERE id = ?");
  if (!st) return fail(st.error());
  // No organization is stored as NULL rather than as an empty string.
  if (organization.empty())
    st->bind(1, nullptr);
  else
    st->bind(1, organization);
  st->bind(2, now_ms()).bind(3, session->id);
  if (auto r = st->run(); !r) return fail(r.error());
  auto upd =
      call.db.prepare("UPDATE clients SET last_active_session_id = ?, updated_at = ? WHERE id = ?");
  if (!upd) return fail(upd.error());
  upd->bind(1, session->id).bind(2, now_ms()).bind(3, *call.client_id);
  if (auto r = upd->run(); !r) return fail(r.error());
  // The row loaded at the start predates both updates, so it is read again for the answer.
  auto fresh = load_session(call.db, session->id);
  if (!fresh) return fail(fresh.error());
  auto j = session_json(call.db, call.ctx, **fresh);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer session_token(Call& call) {
  ServiceError err;
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  // The optional is passed on as it is, so minting can tell an absent organization_id from an
  // empty one. A refusal comes back through err, like the session lookup above.
  auto jwt =
      mint_session_token(call.db, call.ctx, session.value(), call.param("organization_id"), err);
  if (!jwt) return err;
  return Answer::bare({{"object", "token"}, {"jwt", jwt.value()}});
}

// Shared by the end and remove routes, which differ only in the status they store. The session is
// loaded again so that the answer shows the new status.
Answer finish_session(Call& call, const std::string& status) {
  ServiceError err;
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  if (auto r = end_session(call.db, session->id, status); !r) return fail(r.error());
  auto fresh = load_session(call.db, session->id);
  if (!fresh) return fail(fresh.error());
  auto j = session_json(call.db, call.ctx, **fresh);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

// Session verification (re-verification) -----------------------------------

Result<json> verification_json(Call& call, const SessionRow& session, const std::string& status,
                               json first_factor_verification) {
  json factors = json::array();
  // The verified test sits in the join condition on purpose. In the WHERE clause it would drop the
  // whole row for a user without a verified primary address, and the password factor would be lost
  // with it. As written, such a user gives a row with a NULL address id.
  auto user = call.db.prepare(
      "SELECT u.password_hash IS NOT NULL, e.id, e.email FROM users u LEFT JOIN email_addresses e"
      " ON e.id = u.primary_email_id AND e.verified = 1 WHERE u.id = ?");
  if (!user) return user.error();
  user->bind(1, session.user_id);
  auto row = user->step();
  if (!row) return row.error();
  if (row.value()) {
    if (user->get_int64(0) != 0) factors.push_back({{"strategy", "password"}});
    if (!user->is_null(1))
      factors.push_back({{"strategy", "email_code"},
                         {"email_address_id", user->get_string(1)},
                         {"safe_identifier", masked(user->get_string(2))},
                         {"primary", true}});
  }
  user->reset();
  // attempt_verification changes the session row before calling this, so the session passed in may
  // be out of date; only its ids are used.
  auto fresh = load_session(call.db, session.id);
  if (!fresh) return fresh.error();
  auto s = session_json(call.db, call.ctx, **fresh);
  if (!s) return s.error();
  return json{{"object", "session_verification"},
              {"id", "sv_" + session.id},
              {"status", status},
              {"level", "first_factor"},
              {"session", s.value()},
              {"supported_first_factors", factors},
              {"supported_second_factors", nullptr},
              {"first_factor_verification", std::move(first_factor_verification)},
              {"second_factor_verification", nullptr}};
}

// Writes nothing itself; it tells the client which factors it can offer. A null attempt means that
// no factor has been tried yet.
Answer start_verification(Call& call) {
  ServiceError err;
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  auto j = verification_json(call, session.value(), "needs_first_factor", nullptr);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

// Only the e-mail factor needs this step, since its code has to be sent first; a password goes
// straight to attempt_verification.
Answer prepare_verification(Call& call) {
  ServiceError err;
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  if (call.param("strategy").value_or("") != "email_code")
    return param_error("form_param_value_invalid", "strategy", "strategy must be email_code");
  const std::string email_id = call.param("email_address_id").value_or("");
  // The address must belong to the session's user and be verified. It need not be the primary one,
  // although verification_json offers only that.
  auto st = call.db.prepare(
      "SELECT email FROM email_addresses WHERE id = ? AND user_id = ? AND verified = 1");
  if (!st) return fail(st.error());
  st->bind(1, email_id).bind(2, session->user_id);
  auto row = st->step();
  if (!row) return fail(row.error());
  if (!row.value())
    return param_error("form_param_value_invalid", "email_address_id", "unknown e-mail address");
  // Taken before the reset, which ends the row it is read from.
  const std::string email = st->get_string(0);
  st->reset();
  // The code is tied to the purpose "reverification" and the session id. attempt_verification
  // looks it up by the same two values, so they have to change together.
  auto issued =
      issue_email_code(call.db, call.ctx, {"reverification", session->id, email_id, email});
  if (!issued) return fail(issued.error());
  // A refusal, such as asking again too soon, is a normal result with its own answer, unlike the
  // error handled above.
  if (auto refused = code_issue_error(issued.value())) return *refused;
  auto j = verification_json(
      call, session.value(), "needs_first_factor",
      {{"object", "verification"},
       {"status", "unverified"},
       {"strategy", "email_code"},
       {"attempts", 0},
       {"expire_at", now_ms() + call.ctx.settings.email_code_lifetime_seconds * 1000},
       {"verified_at_client", nullptr},
       {"error", nullptr}});
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer attempt_verification(Call& call) {
  ServiceError err;
  auto session = client_session(call, call.path_param(0), err);
  if (!session) return err;
  const std::string strategy = call.param("strategy").value_or("");
  if (strategy == "password") {
    auto check = check_user_password(call.db, session->user_id, call.param("password").value_or(""),
                                     call.ctx.settings.password_lockout, call.ctx.clock);
    if (!check) return fail(check.error());
    if (check.value() == PasswordCheck::kLocked)
      return ServiceError{403, "user_locked",
                          "Your account is locked after too many failed attempts"};
    // Apart from a lock, every outcome that is not an acceptance gets the same message, so the
    // answer does not tell them apart.
    if (check.value() != PasswordCheck::kAccepted)
      return param_error("form_password_incorrect", "password",
                         "Password is incorrect. Try again.");
  } else if (strategy == "email_code") {
    auto check = check_email_code(call.db, call.ctx, "reverification", session->id,
                                  call.param("code").value_or(""));
    if (!check) return fail(check.error());
    if (auto refused = code_check_error(check.value())) return *refused;
  } else {
    return param_error("form_param_value_invalid", "strategy",
                       "strategy must be password or email_code");
  }
  // Reached only after one of the branches above accepted the factor. A new strategy must return
  // on failure before this point, because the time written here is what marks the session as
  // recently verified.
  auto st = call.db.prepare("UPDATE sessions SET first_factor_verified_at = ? WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, now_ms()).bind(2, session->id);
  if (auto r = st->run(); !r) return fail(r.error());
  auto j = verification_json(call, session.value(), "complete",
                             {{"object", "verification"},
                              {"status", "verified"},
                              {"strategy", strategy},
                              {"attempts", 1},
                              {"expire_at", nullptr},
                              {"verified_at_client", nullptr},
                              {"error", nullptr}});
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

}  // namespace

void add_client_routes(FapiRouter& r) {
  r.add("GET", "/v1/environment",
        [](Call& c) { return Answer::bare(environment_json(c.ctx.settings)); });
  r.add("GET", "/v1/client", get_client);
  r.add("PUT", "/v1/client", create_client_answer);
  r.add("POST", "/v1/client", create_client_answer);
  r.add("DELETE", "/v1/client", destroy_client);
  r.add("DELETE", "/v1/client/sessions", end_all_sessions);
  r.add("POST", "/v1/client/sign_ins", sign_in);
  // The id is the only capture in these patterns, which is why the session handlers read
  // path_param(0). The suffixes are appended after it and must not add a group in front.
  const std::string s = R"(/v1/client/sessions/([A-Za-z0-9_]+))";
  r.add("POST", s + "/touch", touch_session);
  r.add("POST", s + "/tokens", session_token);
  r.add("POST", s + "/end", [](Call& c) { return finish_session(c, "ended"); });
  r.add("POST", s + "/remove", [](Call& c) { return finish_session(c, "removed"); });
  r.add("POST", s + "/verify", start_verification);
  r.add("POST", s + "/verify/prepare_first_factor", prepare_verification);
  r.add("POST", s + "/verify/attempt_first_factor", attempt_verification);
}

}  // namespace ledgora::auth
