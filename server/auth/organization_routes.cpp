// Organizations (create, read, rename, logo, delete), their invitations and roles.
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "db/transaction.h"
#include "ids.h"
#include "images.h"
#include "organization_access.h"
#include "records.h"
#include "routes.h"
#include "sessions.h"
#include "users.h"

namespace ledgora::auth {
namespace {

const std::string kId = R"(([A-Za-z0-9_]+))";
constexpr std::size_t kMaxInvitationsPerRequest = 100;

Answer fail(const Error& e) { return internal_error(e.message); }

// Reads the organization back from the database, so handlers call it after their writes and the
// answer shows the stored state.
Answer org_answer(Call& call, const std::string& org_id) {
  auto j = organization_json(call.db, call.ctx, org_id);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer create_org(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  std::string name = call.param("name").value_or("");
  // Trims surrounding whitespace: for "  Acme \n" first is 2 and the last kept index is 5, giving
  // 4 characters. A name of whitespace only has no first position, and substr would throw on npos,
  // so it becomes empty and is refused below.
  const auto first = name.find_first_not_of(" \t\r\n");
  name = first == std::string::npos
             ? std::string()
             : name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  if (name.empty()) return param_error("form_param_nil", "name", "name is required");
  // size() counts bytes, so a name in a multi-byte UTF-8 script reaches the limit with fewer than
  // 256 characters.
  if (name.size() > 256)
    return param_error("form_param_max_length_exceeded", "name", "name is too long");
  // Opened before the count is read, so that the limit check and the creation it permits sit in
  // one transaction.
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // ?1 appears twice but is bound once. The count covers organizations where the user is an
  // administrator now, whoever created them, so being promoted elsewhere uses up the allowance
  // too.
  auto st = call.db.prepare(
      "SELECT create_organization_enabled, create_organizations_limit,"
      " (SELECT COUNT(*) FROM memberships WHERE user_id = ?1 AND role = 'org:admin')"
      " FROM users WHERE id = ?1");
  if (!st) return fail(st.error());
  st->bind(1, s->user_id);
  auto row = st->step();
  if (!row || !row.value()) return fail(make_error("user vanished"));
  const bool enabled = st->get_int64(0) != 0;
  // A NULL limit means unlimited, which differs from 0, where no organization may be created. With
  // a limit of 3, a user who administers 2 may create another and one who administers 3 may not.
  const bool limited = !st->is_null(1);
  const auto limit = limited ? st->get_int64(1) : 0;
  const auto owned = st->get_int64(2);
  st->reset();
  if (!enabled) return forbidden("You are not allowed to create organizations");
  if (limited && owned >= limit)
    return ServiceError{403, "organization_creation_limit_exceeded",
                        "You have reached the number of organizations you may create"};
  auto org = create_organization(call.db, name, s->user_id);
  if (!org) return fail(org.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  return org_answer(call, org.value());
}

Answer get_org(Call& call) {
  ServiceError err;
  if (auto m = member_of(call, call.path_param(0), err); !m) return err;
  return org_answer(call, call.path_param(0));
}

Answer update_org(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  if (auto m = admin_of(call, org, err); !m) return err;
  // A request without a name writes nothing and gets the organization as it stands, whereas a name
  // that is present but blank is an error.
  if (auto name = call.param("name")) {
    std::string trimmed = *name;
    const auto first = trimmed.find_first_not_of(" \t\r\n");
    trimmed = first == std::string::npos
                  ? std::string()
                  : trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
    if (trimmed.empty()) return param_error("form_param_nil", "name", "name is required");
    if (trimmed.size() > 256)
      return param_error("form_param_max_length_exceeded", "name", "name is too long");
    auto st = call.db.prepare("UPDATE organizations SET name = ?, updated_at = ? WHERE id = ?");
    if (!st) return fail(st.error());
    st->bind(1, trimmed).bind(2, now_ms()).bind(3, org);
    if (auto r = st->run(); !r) return fail(r.error());
  }
  return org_answer(call, org);
}

// Serves both setting and removing the logo. The new image is stored first, then the organization
// is pointed at it, and the old image is deleted last, when the row no longer refers to it.
Answer set_logo(Call& call, bool remove) {
  ServiceError err;
  const std::string org = call.path_param(0);
  if (auto m = admin_of(call, org, err); !m) return err;
  std::string image;
  if (!remove) {
    auto stored = store_uploaded_image(call, err);
    // store_uploaded_image has already filled err with the answer for the client, and the current
    // logo has not been touched yet.
    if (!stored) return err;
    image = stored.value();
  }
  // The previous id must be read before the update overwrites it. COALESCE turns a missing logo
  // into an empty id, which delete_image accepts as nothing to do.
  auto old = call.db.prepare("SELECT COALESCE(image_id, '') FROM organizations WHERE id = ?");
  if (!old) return fail(old.error());
  old->bind(1, org);
  if (auto r = old->step(); !r) return fail(r.error());
  const std::string previous = old->get_string(0);
  old->reset();
  auto st = call.db.prepare("UPDATE organizations SET image_id = ?, updated_at = ? WHERE id = ?");
  if (!st) return fail(st.error());
  // An empty image occurs only on removal and is stored as NULL, the same value the COALESCE above
  // treats as no logo.
  if (image.empty())
    st->bind(1, nullptr);
  else
    st->bind(1, image);
  st->bind(2, now_ms()).bind(3, org);
  if (auto r = st->run(); !r) return fail(r.error());
  if (auto r = delete_image(call.db, previous); !r) return fail(r.error());
  return org_answer(call, org);
}

Answer delete_org(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  auto m = admin_of(call, org, err);
  if (!m) return err;
  // Being an administrator is not enough for deletion: the session must also pass the recent
  // verification check, whose error is returned as is.
  if (auto e = require_recent_verification(call, m->session)) return *e;
  auto st = call.db.prepare(
      "SELECT admin_delete_enabled, COALESCE(image_id, '') FROM organizations WHERE id = ?");
  if (!st) return fail(st.error());
  st->bind(1, org);
  if (auto r = st->step(); !r) return fail(r.error());
  // The organization's own flag can forbid deletion even to its administrators.
  if (st->get_int64(0) == 0) return forbidden("This organization cannot be deleted");
  // The image id is kept here because the row that holds it is gone by the time the image is
  // deleted.
  const std::string image = st->get_string(1);
  st->reset();
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // Clears the organization from the sessions of all users, unlike leaving or removal, which clear
  // it for one user.
  auto clear = call.db.prepare(
      "UPDATE sessions SET active_organization_id = NULL WHERE active_organization_id = ?");
  if (!clear) return fail(clear.error());
  clear->bind(1, org);
  if (auto r = clear->run(); !r) return fail(r.error());
  auto del = call.db.prepare("DELETE FROM organizations WHERE id = ?");
  if (!del) return fail(del.error());
  del->bind(1, org);
  if (auto r = del->run(); !r) return fail(r.error());
  if (auto r = delete_image(call.db, image); !r) return fail(r.error());
  // The session change and both deletions take effect together here; a failure before this point
  // returns without committing.
  if (auto c = tx->commit(); !c) return fail(c.error());
  return Answer::wrapped(deleted_json("organization", org));
}

Answer org_invitations(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  // Invitations are shown to administrators only, while the membership list is open to each
  // member.
  if (auto m = admin_of(call, org, err); !m) return err;
  std::string where = "FROM invitations x WHERE x.organization_id = ?";
  std::vector<std::string> args = {org};
  if (auto status = call.param("status"); status && !status->empty()) {
    where += " AND x.status = ?";
    args.push_back(*status);
  }
  return paged(call, where, args,
               [&](const std::string& id) { return organization_invitation_json(call.db, id); });
}

Answer invite(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  if (auto m = admin_of(call, org, err); !m) return err;
  // Static, so the pattern is compiled once. It asks for exactly one '@', no whitespace and a dot
  // inside the domain part, and regex_match applies it to the whole string.
  static const std::regex email_pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
  const auto requested = call.params("email_address");
  // Bounds the work one request can ask for, repeats included.
  if (requested.size() > kMaxInvitationsPerRequest)
    return param_error(
        "form_param_value_invalid", "email_address",
        "at most " + std::to_string(kMaxInvitationsPerRequest) + " addresses per request");
  std::vector<std::string> emails;
  std::set<std::string> seen;  // lower-cased: the same address in any case is one invitation
  // The lower-cased form serves only as the key for spotting repeats. The first spelling given is
  // the one that is kept, checked and stored, in the order of the request.
  for (const auto& e : requested) {
    std::string key = e;
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 may have as plain char.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (seen.insert(std::move(key)).second) emails.push_back(e);
  }
  if (emails.empty())
    return param_error("form_param_missing", "email_address", "email_address is required");
  // All addresses are checked before anything is written, so one bad entry refuses the whole
  // request. The length test comes first and keeps overlong strings away from the regex.
  for (const auto& e : emails)
    if (e.size() > 320 || !std::regex_match(e, email_pattern))
      return param_error("form_param_format_invalid", "email_address",
                         e + " is not an email address");
  const std::string role = call.param("role").value_or("");
  if (role != "org:admin" && role != "org:member")
    return param_error("form_param_value_invalid", "role", "unknown role");
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  auto org_row = organization_json(call.db, call.ctx, org);
  if (!org_row) return fail(org_row.error());
  const auto max = org_row.value()["max_allowed_memberships"].get<std::int64_t>();
  // Pending invitations count as taken places, so an organization cannot hand out more invitations
  // than it has room for.
  const auto used = org_row.value()["members_count"].get<std::int64_t>() +
                    org_row.value()["pending_invitations_count"].get<std::int64_t>();
  // Address problems first: they say more than a full organization does.
  auto dup = call.db.prepare(
      "SELECT EXISTS (SELECT 1 FROM invitations WHERE organization_id = ?1 AND email = ?2 AND"
      " status = 'pending'), EXISTS (SELECT 1 FROM memberships m JOIN email_addresses a ON"
      " a.user_id = m.user_id WHERE m.organization_id = ?1 AND a.email = ?2)");
  if (!dup) return fail(dup.error());
  // The organization is bound once, outside the loop. This relies on reset keeping bindings, as
  // sqlite3_reset does, so only the address changes per round.
  dup->bind(1, org);
  for (const auto& e : emails) {
    dup->reset();
    dup->bind(2, e);
    if (auto r = dup->step(); !r) return fail(r.error());
    if (dup->get_int64(1) != 0)
      return param_error("already_a_member_in_organization", "email_address",
                         e + " is already a member", 400);
    if (dup->get_int64(0) != 0)
      return param_error("duplicate_record", "email_address", e + " is already invited", 400);
  }
  dup->reset();
  // With a maximum of 5, 3 members and 1 pending invitation, one more address fits (4 + 1 = 5) and
  // two are refused (4 + 2 = 6). A maximum of 0 means no limit.
  if (max > 0 && used + std::int64_t(emails.size()) > max)
    return ServiceError{403, "organization_membership_quota_exceeded", "The organization is full"};
  json created = json::array();
  // The invitations are created as a batch: if one fails, the return skips the commit for those
  // before it as well.
  for (const auto& e : emails) {
    auto id = create_invitation(call.db, org, e, role);
    if (!id) return fail(id.error());
    auto j = organization_invitation_json(call.db, id.value());
    if (!j) return fail(j.error());
    created.push_back(j.value());
  }
  if (auto c = tx->commit(); !c) return fail(c.error());
  return Answer::wrapped(created);
}

Answer revoke_invitation(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0), id = call.path_param(1);
  if (auto m = admin_of(call, org, err); !m) return err;
  // The conditions sit in the UPDATE itself, so checking and revoking are a single step. Matching
  // the organization keeps an administrator from revoking another organization's invitation by its
  // id.
  auto st = call.db.prepare(
      "UPDATE invitations SET status = 'revoked', updated_at = ? WHERE id = ? AND organization_id "
      "= ?"
      " AND status = 'pending'");
  if (!st) return fail(st.error());
  st->bind(1, now_ms()).bind(2, id).bind(3, org);
  if (auto r = st->run(); !r) return fail(r.error());
  // No changed row means an unknown id, another organization's invitation or one that is no longer
  // pending, and all three get the same 404. The count belongs to the latest write, so it must be
  // read before another one runs.
  if (call.db.changes() == 0) return not_found("invitation");
  auto j = organization_invitation_json(call.db, id);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer roles(Call& call) {
  ServiceError err;
  if (auto m = member_of(call, call.path_param(0), err); !m) return err;
  // The roles are fixed in code, and these two are the ones invite and change_role accept. The
  // total has to match the array's length.
  return Answer::list(json::array({role_json("org:admin"), role_json("org:member")}), 2);
}

}  // namespace

// PUT and POST on the logo do the same thing, and DELETE shares their handler with the remove flag
// set. In the revoke route the first captured id is the organization and the second the
// invitation.
void add_organization_routes(FapiRouter& r) {
  r.add("POST", "/v1/organizations", create_org);
  const std::string o = "/v1/organizations/" + kId;
  r.add("GET", o, get_org);
  r.add("PATCH", o, update_org);
  r.add("DELETE", o, delete_org);
  r.add("PUT", o + "/logo", [](Call& c) { return set_logo(c, false); });
  r.add("POST", o + "/logo", [](Call& c) { return set_logo(c, false); });
  r.add("DELETE", o + "/logo", [](Call& c) { return set_logo(c, true); });
  r.add("GET", o + "/invitations", org_invitations);
  r.add("POST", o + "/invitations/bulk", invite);
  r.add("POST", o + "/invitations/" + kId + "/revoke", revoke_invitation);
  r.add("GET", o + "/roles", roles);
}

}  // namespace ledgora::auth
