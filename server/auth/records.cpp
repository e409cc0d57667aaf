/*
 * Turns database rows into the JSON objects sent to clients. The builders nest: client_json calls
 * session_json for each session, that calls user_json, which adds the e-mail addresses and
 * memberships, and each membership embeds its organization. A lookup by id gives JSON null when no
 * row matches, while a failed statement or nested builder ends the outer one with its error, so no
 * partly filled object is returned. Bound parameters count from 1 but result columns from 0, so
 * the column numbers must be kept in step with the order of each SELECT list.
 */
#include "records.h"

#include "ids.h"

namespace ledgora::auth {
namespace {

// Keeps SQL NULL apart from an empty string: NULL becomes JSON null, while a stored '' stays "".
json text_or_null(const db::Statement& st, int column) {
  return st.is_null(column) ? json(nullptr) : json(st.get_string(column));
}

// Only status and strategy vary; the other keys are present with null so that the object has the
// same shape for verified and unverified addresses.
json verification(bool verified, const std::string& strategy) {
  return {{"object", "verification"}, {"status", verified ? "verified" : "unverified"},
          {"strategy", strategy},     {"attempts", nullptr},
          {"expire_at", nullptr},     {"verified_at_client", nullptr},
          {"error", nullptr}};
}

}  // namespace

// An empty id means no image and gives an empty string rather than a link that ends in
// "/v1/images/". Callers turn a NULL image_id into '' in their SQL to reach this case, and derive
// has_image from the same value so that the two fields agree.
std::string image_url(const AuthContext& ctx, const std::string& image_id) {
  return image_id.empty() ? std::string() : ctx.base_url + "/v1/images/" + image_id;
}

// The two default roles have fixed names. Another key loses its "org:" prefix, so "org:billing"
// gives "billing", and a key without the prefix, such as "billing", comes back unchanged.
std::string role_name(const std::string& key) {
  if (key == "org:admin") return "Admin";
  if (key == "org:member") return "Member";
  return key.rfind("org:", 0) == 0 ? key.substr(4) : key;
}

// The id and description distinguish only "org:admin" from everything else, while key and name
// follow the key that was passed in.
json role_json(const std::string& key) {
  const bool admin = key == "org:admin";
  return {{"object", "role"},
          {"id", admin ? "role_admin" : "role_member"},
          {"key", key},
          {"name", role_name(key)},
          {"description",
           admin ? "Can manage the organization and its members" : "Can work in the organization"},
          {"permissions", json::array()},
          {"created_at", 0},
          {"updated_at", 0}};
}

json deleted_json(const std::string& object, const std::string& id) {
  return {{"object", object}, {"id", id}, {"deleted", true}};
}

Result<json> email_json(db::Database& db, const std::string& email_id) {
  auto st = db.prepare("SELECT id, email, verified FROM email_addresses WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, email_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  // A pending code makes the verification "unverified" with its strategy.
  const bool verified = st->get_int64(2) != 0;
  return json{{"object", "email_address"},
              {"id", st->get_string(0)},
              {"email_address", st->get_string(1)},
              {"verification", verification(verified, verified ? "admin" : "email_code")},
              {"linked_to", json::array()},
              {"matches_sso_connection", false},
              {"created_at", 0},
              {"updated_at", 0}};
}

// The short form of a user, embedded in sessions and, on request, in memberships.
Result<json> public_user_data(db::Database& db, const AuthContext& ctx,
                              const std::string& user_id) {
  // The LEFT JOIN keeps users without a primary e-mail address; an inner join would drop them and
  // they would look missing. The identifier is then the first of primary address, username and ''
  // that is not NULL, so it is always a string, while username itself may be null.
  auto st = db.prepare(
      "SELECT u.first_name, u.last_name, COALESCE(u.image_id, ''), u.username,"
      " COALESCE(e.email, u.username, '') FROM users u"
      " LEFT JOIN email_addresses e ON e.id = u.primary_email_id WHERE u.id = ?");
  if (!st) return st.error();
  st->bind(1, user_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  const std::string image = st->get_string(2);
  return json{
      {"first_name", text_or_null(st.value(), 0)}, {"last_name", text_or_null(st.value(), 1)},
      {"image_url", image_url(ctx, image)},        {"has_image", !image.empty()},
      {"identifier", st->get_string(4)},           {"user_id", user_id},
      {"username", text_or_null(st.value(), 3)}};
}

Result<json> organization_json(db::Database& db, const AuthContext& ctx,
                               const std::string& org_id) {
  // Both counts are subqueries of the same statement, so they belong to the same database state as
  // the row. Only invitations still 'pending' are counted, not those in another status.
  auto st = db.prepare(
      "SELECT id, name, slug, COALESCE(image_id, ''), max_allowed_memberships,"
      " admin_delete_enabled, created_at, updated_at,"
      " (SELECT COUNT(*) FROM memberships m WHERE m.organization_id = o.id),"
      " (SELECT COUNT(*) FROM invitations i WHERE i.organization_id = o.id AND i.status = "
      "'pending')"
      " FROM organizations o WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, org_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  const std::string image = st->get_string(3);
  return json{{"object", "organization"},
              {"id", st->get_string(0)},
              {"name", st->get_string(1)},
              {"slug", st->get_string(2)},
              {"image_url", image_url(ctx, image)},
              {"has_image", !image.empty()},
              {"public_metadata", json::object()},
              {"max_allowed_memberships", st->get_int64(4)},
              {"admin_delete_enabled", st->get_int64(5) != 0},
              {"created_at", st->get_int64(6)},
              {"updated_at", st->get_int64(7)},
              {"members_count", st->get_int64(8)},
              {"pending_invitations_count", st->get_int64(9)}};
}

Result<json> membership_json(db::Database& db, const AuthContext& ctx,
                             const std::string& membership_id, bool with_user) {
  auto st = db.prepare(
      "SELECT id, organization_id, user_id, role, created_at, updated_at FROM memberships"
      " WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, membership_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  const std::string role = st->get_string(3);
  // st must stay on its row here, because the id, timestamps and user id are read from it after
  // the nested call. The nested builder prepares its own statement and leaves this one alone.
  auto org = organization_json(db, ctx, st->get_string(1));
  if (!org) return org.error();
  json m = {{"object", "organization_membership"}, {"id", st->get_string(0)},
            {"organization", org.value()},         {"permissions", json::array()},
            {"public_metadata", json::object()},   {"role", role},
            {"role_name", role_name(role)},        {"created_at", st->get_int64(4)},
            {"updated_at", st->get_int64(5)}};
  // user_json passes false, as the membership then already sits inside its user. Without the flag
  // the key public_user_data is left out altogether, not set to null.
  if (with_user) {
    auto pud = public_user_data(db, ctx, st->get_string(2));
    if (!pud) return pud.error();
    m["public_user_data"] = pud.value();
  }
  return m;
}

Result<json> user_json(db::Database& db, const AuthContext& ctx, const std::string& user_id) {
  // The password hash never leaves the database here: the query selects only whether it is set,
  // and that becomes password_enabled.
  auto st = db.prepare(
      "SELECT id, first_name, last_name, username, password_hash IS NOT NULL,"
      " COALESCE(primary_email_id, ''), COALESCE(image_id, ''), create_organization_enabled,"
      " create_organizations_limit, delete_self_enabled, last_sign_in_at, created_at, updated_at"
      " FROM users WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, user_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  // An image or primary address that is NULL arrives as ''. For the address, '' is turned back
  // into JSON null below, while profile_image_id keeps the empty string.
  const std::string image = st->get_string(6);
  const std::string primary = st->get_string(5);
  json user = {
      {"object", "user"},
      {"id", st->get_string(0)},
      {"external_id", nullptr},
      {"primary_email_address_id", primary.empty() ? json(nullptr) : json(primary)},
      {"primary_phone_number_id", nullptr},
      {"primary_web3_wallet_id", nullptr},
      {"image_url", image_url(ctx, image)},
      {"has_image", !image.empty()},
      {"profile_image_id", image},
      {"username", text_or_null(st.value(), 3)},
      {"first_name", text_or_null(st.value(), 1)},
      {"last_name", text_or_null(st.value(), 2)},
      {"password_enabled", st->get_int64(4) != 0},
      {"create_organization_enabled", st->get_int64(7) != 0},
      {"create_organizations_limit", st->is_null(8) ? json(nullptr) : json(st->get_int64(8))},
      {"delete_self_enabled", st->get_int64(9) != 0},
      {"last_sign_in_at", st->is_null(10) ? json(nullptr) : json(st->get_int64(10))},
      {"created_at", st->get_int64(11)},
      {"updated_at", st->get_int64(12)},
      {"phone_numbers", json::array()},
      {"web3_wallets", json::array()},
      {"external_accounts", json::array()},
      {"enterprise_accounts", json::array()},
      {"passkeys", json::array()},
      {"totp_enabled", false},
      {"backup_code_enabled", false},
      {"two_factor_enabled", false},
      {"public_metadata", json::object()},
      {"unsafe_metadata", json::object()},
      {"legal_accepted_at", nullptr},
      {"timezone", nullptr}};
  // Everything needed from the row has been copied into user by now. Resetting ends this read
  // before the two list queries start; no column may be read from st after this point.
  st->reset();

  json emails = json::array();
  // rowid breaks ties between addresses with the same created_at, so the list keeps a stable
  // order. The memberships below are sorted the same way.
  auto es =
      db.prepare("SELECT id FROM email_addresses WHERE user_id = ? ORDER BY created_at, rowid");
  if (!es) return es.error();
  es->bind(1, user_id);
  while (true) {
    auto r = es->step();
    if (!r) return r.error();
    if (!r.value()) break;
    // The outer statement supplies only the ids, and each address is read by its own query inside
    // the loop. That way one builder defines the shape wherever an address is returned.
    auto e = email_json(db, es->get_string(0));
    if (!e) return e.error();
    emails.push_back(e.value());
  }
  user["email_addresses"] = emails;

  json memberships = json::array();
  auto ms = db.prepare("SELECT id FROM memberships WHERE user_id = ? ORDER BY created_at, rowid");
  if (!ms) return ms.error();
  ms->bind(1, user_id);
  while (true) {
    auto r = ms->step();
    if (!r) return r.error();
    if (!r.value()) break;
    auto m = membership_json(db, ctx, ms->get_string(0), false);
    if (!m) return m.error();
    memberships.push_back(m.value());
  }
  user["organization_memberships"] = memberships;
  return user;
}

Result<json> session_json(db::Database& db, const AuthContext& ctx, const SessionRow& session,
                          bool with_user) {
  auto tasks = session_tasks(db, session);
  if (!tasks) return tasks.error();
  // Without open tasks the field is null, not an empty array; otherwise it holds one object with a
  // "key" for each task, in the order session_tasks gives them.
  json task_list = nullptr;
  if (!tasks->empty()) {
    task_list = json::array();
    for (const auto& t : tasks.value()) task_list.push_back({{"key", t}});
  }
  auto pud = public_user_data(db, ctx, session.user_id);
  if (!pud) return pud.error();
  std::string status = session.status;
  // Only the local copy changes, so "pending" is a view for the client and is not stored. The
  // token step below tests session.status instead: a stored "active" session with one open task is
  // shown as "pending" and still gets a token.
  if (status == "active" && !tasks->empty()) status = "pending";
  json token = nullptr;
  if (session.status == "active") {
    // A session is still useful without a token, so a failed mint is not passed on: the error is
    // dropped and last_active_token stays null.
    ServiceError ignored;
    auto jwt = mint_session_token(db, ctx, session, std::nullopt, ignored);
    if (jwt) token = {{"object", "token"}, {"jwt", jwt.value()}};
  }
  // Whole minutes, with the rest cut off by integer division: 150000 ms since the first factor
  // give 2, and 59999 ms give 0.
  const std::int64_t age_minutes = (now_ms() - session.first_factor_verified_at) / 60000;
  json s = {{"object", "session"},
            {"id", session.id},
            {"status", status},
            {"expire_at", session.expire_at},
            {"abandon_at", session.expire_at},
            {"last_active_at", session.last_active_at},
            {"last_active_token", token},
            {"last_active_organization_id", session.active_organization_id.empty()
                                                ? json(nullptr)
                                                : json(session.active_organization_id)},
            {"actor", nullptr},
            {"tasks", task_list},
            {"factor_verification_age", json::array({age_minutes, -1})},
            {"public_user_data", pud.value()},
            {"created_at", session.created_at},
            {"updated_at", session.last_active_at}};
  // The user key is present either way, null when it was not asked for. Leaving the user out also
  // saves the queries for its addresses, memberships and organizations.
  if (with_user) {
    auto user = user_json(db, ctx, session.user_id);
    if (!user) return user.error();
    s["user"] = user.value();
  } else {
    s["user"] = nullptr;
  }
  return s;
}

Result<json> client_json(db::Database& db, const AuthContext& ctx, const std::string& client_id) {
  auto st = db.prepare(
      "SELECT id, last_active_session_id, created_at, updated_at FROM clients WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, client_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  json client = {{"object", "client"},
                 {"id", st->get_string(0)},
                 {"sign_up", nullptr},
                 {"sign_in", nullptr},
                 {"captcha_bypass", false},
                 {"last_authentication_strategy", nullptr},
                 {"cookie_expires_at", nullptr},
                 {"created_at", st->get_int64(2)},
                 {"updated_at", st->get_int64(3)}};
  // Copied before the reset, since it is needed only after the sessions have been read.
  std::string last_active = st->is_null(1) ? std::string() : st->get_string(1);
  st->reset();
  auto sessions = client_sessions(db, client_id);
  if (!sessions) return sessions.error();
  json list = json::array();
  bool last_active_present = false;
  for (const auto& s : sessions.value()) {
    // with_user is left at its default of true, so every session carries its full user, even when
    // several sessions belong to the same one.
    auto j = session_json(db, ctx, s);
    if (!j) return j.error();
    list.push_back(j.value());
    last_active_present = last_active_present || s.id == last_active;
  }
  client["sessions"] = list;
  // The stored id is reported only if that session is in the list just built. If it names a
  // session that client_sessions did not return, the client gets null instead of an id it cannot
  // find.
  client["last_active_session_id"] = last_active_present ? json(last_active) : json(nullptr);
  return client;
}

// The invitation as the invited user sees it, with the organization's name, slug and image
// embedded so that no second lookup is needed. The inner join means that an invitation whose
// organization row is gone also gives null.
Result<json> user_invitation_json(db::Database& db, const AuthContext& ctx,
                                  const std::string& invitation_id) {
  auto st = db.prepare(
      "SELECT i.id, i.email, i.status, i.role, i.created_at, i.updated_at, o.id, o.name, o.slug,"
      " COALESCE(o.image_id, '') FROM invitations i JOIN organizations o ON o.id = "
      "i.organization_id"
      " WHERE i.id = ?");
  if (!st) return st.error();
  st->bind(1, invitation_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  const std::string image = st->get_string(9);
  return json{{"object", "organization_invitation"},
              {"id", st->get_string(0)},
              {"email_address", st->get_string(1)},
              {"public_organization_data",
               {{"id", st->get_string(6)},
                {"name", st->get_string(7)},
                {"slug", st->get_string(8)},
                {"has_image", !image.empty()},
                {"image_url", image_url(ctx, image)}}},
              {"public_metadata", json::object()},
              {"status", st->get_string(2)},
              {"role", st->get_string(3)},
              {"created_at", st->get_int64(4)},
              {"updated_at", st->get_int64(5)}};
}

// The same record as the organization sees it: it carries only organization_id, but adds the
// readable role_name.
Result<json> organization_invitation_json(db::Database& db, const std::string& invitation_id) {
  auto st = db.prepare(
      "SELECT id, email, organization_id, status, role, created_at, updated_at FROM invitations"
      " WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, invitation_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return json(nullptr);
  const std::string role = st->get_string(4);
  return json{{"object", "organization_invitation"},
              {"id", st->get_string(0)},
              {"email_address", st->get_string(1)},
              {"organization_id", st->get_string(2)},
              {"public_metadata", json::object()},
              {"status", st->get_string(3)},
              {"role", role},
              {"role_name", role_name(role)},
              {"created_at", st->get_int64(5)},
              {"updated_at", st->get_int64(6)}};
}

}  // namespace ledgora::auth
