// The signed-in user's own endpoints under /v1/me.
#include <regex>

#include "core/crypto.h"
#include "db/transaction.h"
#include "email_codes.h"
#include "ids.h"
#include "images.h"
#include "password_check.h"
#include "records.h"
#include "routes.h"
#include "sessions.h"

namespace ledgora::auth {
namespace {

Answer fail(const Error& e) { return internal_error(e.message); }

// Reads the user back from the database, so the answer shows what was stored and not what was
// sent.
Answer user_answer(Call& call, const std::string& user_id) {
  auto u = user_json(call.db, call.ctx, user_id);
  if (!u) return fail(u.error());
  return Answer::wrapped(u.value());
}

bool valid_email(const std::string& s) {
  static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
  return s.size() <= 320 && std::regex_match(s, pattern);
}

std::optional<ServiceError> check_username(const std::string& u) {
  if (u.size() < 4 || u.size() > 64)
    return param_error("form_username_invalid_length", "username",
                       "Username must be 4 to 64 characters");
  bool digits_only = true;
  // Going through unsigned char matters: isalnum and isdigit are undefined for negative values.
  // The test against 128 refuses non-ASCII bytes whatever the locale says.
  for (unsigned char c : u) {
    if (!(std::isalnum(c) || c == '_' || c == '-') || c >= 128)
      return param_error("form_username_invalid_character", "username",
                         "Username has invalid characters");
    digits_only = digits_only && std::isdigit(c);
  }
  // "1234" is refused, while "123_" passes, since an underscore or hyphen also counts as a
  // non-digit.
  if (digits_only)
    return param_error("form_username_needs_non_number_char", "username",
                       "Username needs a letter");
  return std::nullopt;
}

Answer get_me(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  return user_answer(call, s->user_id);
}

// An absent field stays as it is and an empty name or username clears it. The writes share one
// transaction whose commit is reached only if each given field passed, so a refused username does
// not leave a new first name behind.
Answer update_me(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  for (const char* field : {"first_name", "last_name"}) {
    auto v = call.param(field);
    if (!v) continue;
    if (v->size() > 256)
      return param_error("form_param_max_length_exceeded", field,
                         std::string(field) + " is too long");
    // The column name is pasted into the SQL, which is sound only because it comes from the fixed
    // list above and not from the request.
    auto st = call.db.prepare(std::string("UPDATE users SET ") + field + " = ? WHERE id = ?");
    if (!st) return fail(st.error());
    if (v->empty())
      st->bind(1, nullptr);
    else
      st->bind(1, *v);
    st->bind(2, s->user_id);
    if (auto r = st->run(); !r) return fail(r.error());
  }
  if (auto u = call.param("username")) {
    if (!call.ctx.settings.usernames_enabled)
      return param_error("form_param_unknown", "username", "usernames are not enabled");
    // An empty username skips the checks and is stored as NULL. Stored as "" it would collide with
    // the next user who clears theirs, as the column is UNIQUE.
    if (!u->empty()) {
      if (auto bad = check_username(*u)) return *bad;
      // The column compares without ASCII case, so "Deniz" is taken if "deniz" exists. The user's
      // own row is left out, which lets them resend their name or change only its case.
      auto taken = call.db.prepare("SELECT 1 FROM users WHERE username = ? AND id <> ?");
      if (!taken) return fail(taken.error());
      taken->bind(1, *u).bind(2, s->user_id);
      auto row = taken->step();
      if (!row) return fail(row.error());
      if (row.value())
        return param_error("form_identifier_exists", "username", "That username is taken");
    }
    auto st = call.db.prepare("UPDATE users SET username = ? WHERE id = ?");
    if (!st) return fail(st.error());
    if (u->empty())
      st->bind(1, nullptr);
    else
      st->bind(1, *u);
    st->bind(2, s->user_id);
    if (auto r = st->run(); !r) return fail(r.error());
  }
  if (auto primary = call.param("primary_email_address_id")) {
    // Of the fields handled here, only the primary address asks for a recent verification.
    if (auto e = require_recent_verification(call, s.value())) return *e;
    // Ownership and verification are tested inside the UPDATE itself, so the address cannot change
    // between a check and the write.
    auto st = call.db.prepare(
        "UPDATE users SET primary_email_id = ?1 WHERE id = ?2 AND EXISTS (SELECT 1 FROM"
        " email_addresses WHERE id = ?1 AND user_id = ?2 AND verified = 1)");
    if (!st) return fail(st.error());
    st->bind(1, *primary).bind(2, s->user_id);
    if (auto r = st->run(); !r) return fail(r.error());
    // No changed row means that the EXISTS test failed. changes() reports on the latest write, so
    // it must be read before the next one runs.
    if (call.db.changes() == 0)
      return param_error("form_param_value_invalid", "primary_email_address_id",
                         "only a verified address of yours can be primary");
  }
  // Runs even when the request named no field, so updated_at moves on each successful call.
  auto touch = call.db.prepare("UPDATE users SET updated_at = ? WHERE id = ?");
  if (!touch) return fail(touch.error());
  touch->bind(1, now_ms()).bind(2, s->user_id);
  if (auto r = touch->run(); !r) return fail(r.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  return user_answer(call, s->user_id);
}

// Stores the new picture first, then points the user at it, then deletes the old one. If a step
// fails, the user row still names a picture that has not been deleted.
Answer set_profile_image(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  auto image = store_uploaded_image(call, err);
  if (!image) return err;
  auto old = call.db.prepare("SELECT COALESCE(image_id, '') FROM users WHERE id = ?");
  if (!old) return fail(old.error());
  old->bind(1, s->user_id);
  auto row = old->step();
  if (!row) return fail(row.error());
  const std::string previous = row.value() ? old->get_string(0) : std::string();
  // Ends the read before the same row is written.
  old->reset();
  auto st = call.db.prepare("UPDATE users SET image_id = ?, updated_at = ? WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, image.value()).bind(2, now_ms()).bind(3, s->user_id);
  if (auto r = st->run(); !r) return fail(r.error());
  // previous is empty when the user had no picture, so delete_image must accept an empty id.
  if (auto r = delete_image(call.db, previous); !r) return fail(r.error());
  return Answer::wrapped({{"object", "image"},
                          {"id", image.value()},
                          {"name", "profile"},
                          {"public_url", image_url(call.ctx, image.value())}});
}

// Clears the user's reference before deleting the picture, so the row does not name a deleted one
// in between. A user without a picture gets a success answer with an empty id.
Answer remove_profile_image(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  auto old = call.db.prepare("SELECT COALESCE(image_id, '') FROM users WHERE id = ?");
  if (!old) return fail(old.error());
  old->bind(1, s->user_id);
  auto row = old->step();
  if (!row) return fail(row.error());
  const std::string previous = row.value() ? old->get_string(0) : std::string();
  old->reset();
  auto upd = call.db.prepare("UPDATE users SET image_id = NULL, updated_at = ? WHERE id = ?");
  if (!upd) return fail(upd.error());
  upd->bind(1, now_ms()).bind(2, s->user_id);
  if (auto r = upd->run(); !r) return fail(r.error());
  if (auto r = delete_image(call.db, previous); !r) return fail(r.error());
  return Answer::wrapped(deleted_json("image", previous));
}

Answer add_email(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  if (auto e = require_recent_verification(call, s.value())) return *e;
  const std::string email = call.param("email_address").value_or("");
  if (email.empty())
    return param_error("form_param_nil", "email_address", "email_address is empty");
  if (!valid_email(email))
    return param_error("form_param_format_invalid", "email_address", "email_address is invalid");
  // A row under any owner blocks the address, the caller's own included, and case is ignored as
  // for usernames. Unverified rows count too.
  auto taken = call.db.prepare("SELECT user_id = ? FROM email_addresses WHERE email = ?");
  if (!taken) return fail(taken.error());
  taken->bind(1, s->user_id).bind(2, email);
  auto row = taken->step();
  if (!row) return fail(row.error());
  if (row.value())
    return param_error("form_identifier_exists", "email_address", "That email address is taken");
  taken->reset();
  const std::string id = new_id("idn");
  // Starts unverified: update_me refuses it as primary until attempt_email has accepted a code for
  // it.
  auto st = call.db.prepare(
      "INSERT INTO email_addresses (id, user_id, email, verified, created_at) VALUES (?, ?, ?, 0, "
      "?)");
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, s->user_id).bind(3, email).bind(4, now_ms());
  if (auto r = st->run(); !r) return fail(r.error());
  auto j = email_json(call.db, id);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

// The user's address `id`, or an error answer.
Result<std::string> own_email(Call& call, const SessionRow& s, const std::string& id,
                              ServiceError& err) {
  // The owner is part of the query, so another user's address looks the same as one that does not
  // exist.
  auto st = call.db.prepare("SELECT email FROM email_addresses WHERE id = ? AND user_id = ?");
  if (!st) {
    err = internal_error(st.error().message);
    return st.error();
  }
  st->bind(1, id).bind(2, s.user_id);
  auto row = st->step();
  if (!row || !row.value()) {
    err = not_found("email address");
    return make_error("no such address");
  }
  return st->get_string(0);
}

// Sends a code for one of the user's addresses. Storage errors and a refusal to issue are separate
// outcomes: the first is an internal error, the second has its own answer.
Answer prepare_email(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  const std::string id = call.path_param(0);
  auto email = own_email(call, s.value(), id, err);
  if (!email) return err;
  // A missing strategy counts as email_code; only a different one is refused.
  if (call.param("strategy").value_or("email_code") != "email_code")
    return param_error("form_param_value_invalid", "strategy", "strategy must be email_code");
  // attempt_email checks with the same purpose string and address id, so the two calls must be
  // changed together.
  auto issued = issue_email_code(call.db, call.ctx, {"email_verification", id, id, email.value()});
  if (!issued) return fail(issued.error());
  if (auto refused = code_issue_error(issued.value())) return *refused;
  auto j = email_json(call.db, id);
  if (!j) return fail(j.error());
  json v = j.value();
  // Changes only the answer, not the database, to show a pending verification. With a lifetime of
  // 600 seconds, expire_at lies 600,000 ms ahead. An address verified earlier keeps its own
  // status.
  if (v["verification"]["status"] != "verified")
    v["verification"] = {
        {"object", "verification"},
        {"status", "unverified"},
        {"strategy", "email_code"},
        {"attempts", 0},
        {"expire_at", now_ms() + call.ctx.settings.email_code_lifetime_seconds * 1000},
        {"verified_at_client", nullptr},
        {"error", nullptr}};
  return Answer::wrapped(v);
}

Answer attempt_email(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  const std::string id = call.path_param(0);
  auto email = own_email(call, s.value(), id, err);
  if (!email) return err;
  // A missing code is checked as an empty one, so it takes the same path as a wrong code.
  auto check = check_email_code(call.db, call.ctx, "email_verification", id,
                                call.param("code").value_or(""));
  if (!check) return fail(check.error());
  if (auto refused = code_check_error(check.value())) return *refused;
  // Reached only after the code was accepted. The id alone is enough here because own_email has
  // already tied it to the user.
  auto st = call.db.prepare("UPDATE email_addresses SET verified = 1 WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, id);
  if (auto r = st->run(); !r) return fail(r.error());
  auto j = email_json(call.db, id);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer remove_email(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  if (auto e = require_recent_verification(call, s.value())) return *e;
  const std::string id = call.path_param(0);
  auto email = own_email(call, s.value(), id, err);
  if (!email) return err;
  // COALESCE is needed for users without a primary address: in SQL, NOT IN over a NULL is never
  // true, so nothing could be deleted for them.
  auto st = call.db.prepare(
      "DELETE FROM email_addresses WHERE id = ?1 AND id NOT IN (SELECT COALESCE(primary_email_id, "
      "'')"
      " FROM users WHERE id = ?2)");
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, s->user_id);
  if (auto r = st->run(); !r) return fail(r.error());
  // own_email found the address above, so no deleted row points to the primary one, which has to
  // be replaced through update_me first.
  if (call.db.changes() == 0)
    return ServiceError{400, "identification_deletion_failed",
                        "You cannot delete your primary or last email address"};
  return Answer::wrapped(deleted_json("email_address", id));
}

// Checks run in a fixed order: recent verification, current password, length of the new one, then
// whether it differs from the old. The database is changed with the new hash only after they all
// pass.
Answer change_password(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  if (auto e = require_recent_verification(call, s.value())) return *e;
  const std::string next = call.param("new_password").value_or("");
  auto st = call.db.prepare(
      "SELECT COALESCE(password_hash, ''), password_reset_required FROM users WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, s->user_id);
  auto row = st->step();
  if (!row || !row.value()) return fail(make_error("user vanished"));
  const std::string hash = st->get_string(0);
  // A user made to reset has just re-verified and is not asked for the old one.
  const bool reset_required = st->get_int64(1) != 0;
  st->reset();
  // The current password is asked for only if one exists and no reset is pending, so a user
  // without a password can set a first one here.
  if (!hash.empty() && !reset_required) {
    auto check =
        check_user_password(call.db, s->user_id, call.param("current_password").value_or(""),
                            call.ctx.settings.password_lockout, call.ctx.clock);
    if (!check) return fail(check.error());
    // A locked account gets its own answer, so the user is not told that the password was wrong
    // when the lock is what stopped them.
    if (check.value() == PasswordCheck::kLocked)
      return ServiceError{403, "user_locked",
                          "Your account is locked after too many failed attempts"};
    if (check.value() != PasswordCheck::kAccepted)
      return param_error("form_password_incorrect", "current_password", "Password is incorrect");
  }
  // Lengths count bytes, not characters: four letters of two UTF-8 bytes each satisfy a minimum of
  // 8. The cast keeps the comparison signed. The upper limit of 72 is inclusive.
  if (int(next.size()) < call.ctx.settings.password_min_length)
    return param_error("form_password_length_too_short", "new_password", "Password is too short");
  if (next.size() > 72)
    return param_error("form_password_length_too_long", "new_password", "Password is too long");
  // Hashes are salted, so two hashes of one password differ; the new password has to be verified
  // against the stored hash instead of comparing hashes.
  if (!hash.empty() && server::verify_password(next, hash))
    return param_error("form_new_password_matches_current", "new_password",
                       "The new password is the current one");
  // Argon2id is slow on purpose, so the hash is made before the transaction begins and does not
  // hold it open.
  auto new_hash = server::hash_password(next);
  if (!new_hash) return fail(new_hash.error());
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // Clearing password_reset_required also ends the "reset-password" task that session_tasks
  // reports.
  auto upd = call.db.prepare(
      "UPDATE users SET password_hash = ?, password_reset_required = 0, updated_at = ? WHERE id = "
      "?");
  if (!upd) return fail(upd.error());
  upd->bind(1, new_hash.value()).bind(2, now_ms()).bind(3, s->user_id);
  if (auto r = upd->run(); !r) return fail(r.error());
  // Shares the transaction with the new hash, so the password does not change while the other
  // sessions stay active through an error. The session making the request is spared by its id.
  if (call.flag("sign_out_of_other_sessions")) {
    auto end = call.db.prepare(
        "UPDATE sessions SET status = 'revoked' WHERE user_id = ? AND id <> ? AND status = "
        "'active'");
    if (!end) return fail(end.error());
    end->bind(1, s->user_id).bind(2, s->id);
    if (auto r = end->run(); !r) return fail(r.error());
  }
  if (auto c = tx->commit(); !c) return fail(c.error());
  return user_answer(call, s->user_id);
}

// Order decides the result: Edge and Opera also send "Chrome/", so their own marks are tried
// first. "Version/" comes last and stands for Safari. An unknown browser returns "" and leaves
// version untouched.
std::string browser_of(const std::string& ua, std::string& version) {
  for (const char* name : {"Edg/", "OPR/", "Firefox/", "Chrome/", "Version/"}) {
    const auto at = ua.find(name);
    if (at == std::string::npos) continue;
    const auto start = at + std::string(name).size();
    // Takes the text up to the next space. If none follows, find gives npos, and the huge count
    // that remains is clipped by substr, so "Firefox/121.0" at the end still yields "121.0".
    version = ua.substr(start, ua.find(' ', start) - start);
    const std::string n(name);
    if (n == "Edg/") return "Edge";
    if (n == "OPR/") return "Opera";
    if (n == "Version/") return "Safari";
    // Drops the slash: "Firefox/" has 8 characters, and the first 7 are the name.
    return n.substr(0, n.size() - 1);
  }
  return {};
}

// Lists the user's sessions across clients, most recently active first, unlike client_sessions,
// which stays within one client.
Answer active_sessions(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  auto st = call.db.prepare(
      "SELECT id FROM sessions WHERE user_id = ? AND status = 'active' AND expire_at > ?"
      " ORDER BY last_active_at DESC");
  if (!st) return fail(st.error());
  st->bind(1, s->user_id).bind(2, now_ms());
  json list = json::array();
  while (true) {
    auto row = st->step();
    if (!row) return fail(row.error());
    if (!row.value()) break;
    auto one = load_session(call.db, st->get_string(0));
    // A session that cannot be loaded, for instance because it was deleted after the list was
    // opened, is left out and does not fail the whole list.
    if (!one || !one.value()) continue;
    auto j = session_json(call.db, call.ctx, **one, false);
    if (!j) return fail(j.error());
    std::string version;
    const std::string browser = browser_of((*one)->user_agent, version);
    const bool mobile = (*one)->user_agent.find("Mobile") != std::string::npos;
    json activity = {{"object", "session_activity"},
                     {"id", "sess_act_" + (*one)->id},
                     {"is_mobile", mobile},
                     {"device_type", mobile ? "Mobile" : "Desktop"},
                     {"ip_address", (*one)->ip_address}};
    // Browser fields are left out when the user agent is not recognised, so readers must treat
    // them as optional.
    if (!browser.empty()) {
      activity["browser_name"] = browser;
      activity["browser_version"] = version;
    }
    j.value()["latest_activity"] = activity;
    list.push_back(j.value());
  }
  return Answer::bare(list);
}

Answer revoke_session(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  if (auto e = require_recent_verification(call, s.value())) return *e;
  // Uses load_session and not client_session, since the point is to reach sessions on the user's
  // other clients. The user id is compared instead, and a stranger's session is answered as
  // missing.
  auto target = load_session(call.db, call.path_param(0));
  if (!target) return fail(target.error());
  if (!target.value() || (*target)->user_id != s->user_id) return not_found("session");
  if (auto r = end_session(call.db, (*target)->id, "revoked"); !r) return fail(r.error());
  // Loaded again so that the answer carries the status and time just written and not the copy read
  // before.
  auto fresh = load_session(call.db, (*target)->id);
  if (!fresh) return fail(fresh.error());
  auto j = session_json(call.db, call.ctx, **fresh, false);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

// Needs both a recent verification and the account's own delete_self_enabled flag; the flag is
// read afresh, so withdrawing it takes effect at once.
Answer delete_me(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  if (auto e = require_recent_verification(call, s.value())) return *e;
  auto st = call.db.prepare("SELECT delete_self_enabled FROM users WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, s->user_id);
  auto row = st->step();
  if (!row || !row.value()) return fail(make_error("user vanished"));
  if (st->get_int64(0) == 0) return forbidden("deleting this account is not allowed");
  st->reset();
  // One DELETE is enough because the schema cascades to addresses, sessions, memberships, tickets
  // and desktop codes, given foreign keys are on for this connection. Clients and images do not
  // reference the user and stay.
  auto del = call.db.prepare("DELETE FROM users WHERE id = ?");
  if (!del) return fail(del.error());
  del->bind(1, s->user_id);
  if (auto r = del->run(); !r) return fail(r.error());
  return Answer::wrapped(deleted_json("user", s->user_id));
}

}  // namespace

void add_user_routes(FapiRouter& r) {
  r.add("GET", "/v1/me", get_me);
  r.add("PATCH", "/v1/me", update_me);
  r.add("DELETE", "/v1/me", delete_me);
  r.add("POST", "/v1/me/profile_image", set_profile_image);
  r.add("DELETE", "/v1/me/profile_image", remove_profile_image);
  r.add("POST", "/v1/me/email_addresses", add_email);
  // The bracketed group captures the id that handlers read with path_param(0). It admits ASCII
  // letters, digits and underscores, so ids from new_id must keep to those characters to be
  // reachable.
  const std::string e = R"(/v1/me/email_addresses/([A-Za-z0-9_]+))";
  r.add("POST", e + "/prepare_verification", prepare_email);
  r.add("POST", e + "/attempt_verification", attempt_email);
  r.add("DELETE", e, remove_email);
  r.add("POST", "/v1/me/change_password", change_password);
  r.add("GET", "/v1/me/sessions/active", active_sessions);
  r.add("POST", R"(/v1/me/sessions/([A-Za-z0-9_]+)/revoke)", revoke_session);
}

}  // namespace ledgora::auth
