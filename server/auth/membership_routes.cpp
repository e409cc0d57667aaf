// Memberships: the user's own (lists, invitations, accepting, leaving) and an
// organization's (list, role change, removal).
#include "db/transaction.h"
#include "ids.h"
#include "organization_access.h"
#include "records.h"
#include "routes.h"
#include "sessions.h"
#include "users.h"

namespace ledgora::auth {
namespace {

// The inner parentheses are a capture group: each kId in a route yields one path_param, numbered
// from 0 left to right. The class covers the letters, digits and underscore that new_id produces,
// and leaves out '/'.
const std::string kId = R"(([A-Za-z0-9_]+))";

Answer fail(const Error& e) { return internal_error(e.message); }

Answer my_memberships(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  return paged(call, "FROM memberships x WHERE x.user_id = ?", {s->user_id},
               [&](const std::string& id) { return membership_json(call.db, call.ctx, id, true); });
}

Answer my_invitations(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  // Invitations belong to an email address, not to a user id, so they are found through the
  // session user's verified addresses. One sent to an address the user has not verified stays out
  // of the list.
  std::string where =
      "FROM invitations x WHERE x.email IN (SELECT email FROM email_addresses WHERE user_id = ?"
      " AND verified = 1)";
  std::vector<std::string> args = {s->user_id};
  if (auto status = call.param("status"); status && !status->empty()) {
    where += " AND x.status = ?";
    // paged binds args in order, so each added condition needs its value pushed in the same order
    // as its placeholder.
    args.push_back(*status);
  }
  return paged(call, where, args,
               [&](const std::string& id) { return user_invitation_json(call.db, call.ctx, id); });
}

Answer accept_invitation(Call& call) {
  ServiceError err;
  auto s = current_session(call, err);
  if (!s) return err;
  // The transaction opens before the invitation, the member count and the existing role are read,
  // so the checks and the writes that depend on them belong to one unit. Each early return below
  // leaves it uncommitted.
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // The lookup repeats the verified address condition of my_invitations. An invitation meant for
  // someone else therefore gives no row and the same 404 as an unknown id.
  auto st = call.db.prepare(
      "SELECT i.organization_id, i.role, i.status, o.max_allowed_memberships,"
      " (SELECT COUNT(*) FROM memberships m WHERE m.organization_id = i.organization_id)"
      " FROM invitations i JOIN organizations o ON o.id = i.organization_id WHERE i.id = ?"
      " AND i.email IN (SELECT email FROM email_addresses WHERE user_id = ? AND verified = 1)");
  if (!st) return fail(st.error());
  st->bind(1, call.path_param(0)).bind(2, s->user_id);
  auto row = st->step();
  if (!row) return fail(row.error());
  if (!row.value()) return not_found("invitation");
  // The columns are copied out before the reset, after which the row can no longer be read.
  const std::string org = st->get_string(0), role = st->get_string(1), status = st->get_string(2);
  const auto max = st->get_int64(3), members = st->get_int64(4);
  st->reset();
  if (status == "accepted")
    return ServiceError{400, "invitation_already_accepted", "This invitation was already accepted"};
  // Whatever is neither accepted nor pending is answered as revoked.
  if (status != "pending")
    return ServiceError{400, "resource_not_found", "This invitation was revoked"};
  // This comes before the quota check, so a member of a full organization learns that they already
  // belong to it and not that it is full.
  auto existing = membership_role(call.db, org, s->user_id);
  if (!existing) return fail(existing.error());
  if (!existing->empty())
    return ServiceError{400, "already_a_member_in_organization", "Already a member"};
  // A maximum of 0 means no limit. With a maximum of 5, a user can join at 4 members and is
  // refused at 5. Only actual members count here, while invite also counts pending invitations.
  if (max > 0 && members >= max)
    return ServiceError{403, "organization_membership_quota_exceeded", "The organization is full"};
  if (auto r = add_membership(call.db, org, s->user_id, role); !r) return fail(r.error());
  // The status changes in the same transaction as the new membership, so the invitation cannot be
  // used up without the user joining, nor stay pending after they have.
  auto upd =
      call.db.prepare("UPDATE invitations SET status = 'accepted', updated_at = ? WHERE id = ?");
  if (!upd) return fail(upd.error());
  upd->bind(1, now_ms()).bind(2, call.path_param(0));
  if (auto r = upd->run(); !r) return fail(r.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  auto j = user_invitation_json(call.db, call.ctx, call.path_param(0));
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer leave_organization(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  auto m = member_of(call, org, err);
  if (!m) return err;
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  // Only an administrator's departure can leave members without one, so other roles skip the
  // counts.
  if (m->role == "org:admin") {
    auto admins = count_admins(call.db, org);
    if (!admins) return fail(admins.error());
    auto members = call.db.prepare("SELECT COUNT(*) FROM memberships WHERE organization_id = ?");
    if (!members) return fail(members.error());
    members->bind(1, org);
    if (auto r = members->step(); !r) return fail(r.error());
    // The last administrator may leave only when nobody else remains. With 1 administrator and 3
    // members this refuses; with 2 administrators, or with 1 who is the sole member, it lets them
    // go.
    if (admins.value() <= 1 && members->get_int64(0) > 1) return last_admin();
  }
  // RETURNING hands back the id of the deleted row, which the answer needs and which could not be
  // looked up afterwards.
  auto st = call.db.prepare(
      "DELETE FROM memberships WHERE organization_id = ? AND user_id = ? RETURNING id");
  if (!st) return fail(st.error());
  st->bind(1, org).bind(2, m->session.user_id);
  auto row = st->step();
  if (!row) return fail(row.error());
  const std::string membership_id = row.value() ? st->get_string(0) : std::string();
  // SQLite refuses to commit while a writing statement is still in progress, and this one was
  // stepped only to its first row, so it has to be reset before the commit.
  st->reset();
  // The user may have several sessions, and each one that has this organization active must drop
  // it, not just the one making the request. Sessions active in another organization are left
  // alone.
  auto clear = call.db.prepare(
      "UPDATE sessions SET active_organization_id = NULL WHERE user_id = ? AND "
      "active_organization_id = ?");
  if (!clear) return fail(clear.error());
  clear->bind(1, m->session.user_id).bind(2, org);
  if (auto r = clear->run(); !r) return fail(r.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  return Answer::wrapped(deleted_json("organization_membership", membership_id));
}

Answer org_memberships(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0);
  // Being a member is enough to see the list; the administrator check guards only the role change
  // and the removal.
  if (auto m = member_of(call, org, err); !m) return err;
  std::string where = "FROM memberships x WHERE x.organization_id = ?";
  std::vector<std::string> args = {org};
  if (auto role = call.param("role"); role && !role->empty()) {
    where += " AND x.role = ?";
    args.push_back(*role);
  }
  return paged(call, where, args,
               [&](const std::string& id) { return membership_json(call.db, call.ctx, id, true); });
}

Answer change_role(Call& call) {
  ServiceError err;
  // The second path parameter is the member's user id, not the id of the membership record.
  // remove_member reads its path the same way.
  const std::string org = call.path_param(0), user = call.path_param(1);
  if (auto m = admin_of(call, org, err); !m) return err;
  const std::string role = call.param("role").value_or("");
  if (role != "org:admin" && role != "org:member")
    return param_error("form_param_value_invalid", "role", "unknown role");
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  auto current = membership_role(call.db, org, user);
  if (!current) return fail(current.error());
  if (current->empty()) return not_found("membership");
  // Only a demotion can use up the last administrator. Setting an administrator to org:admin again
  // skips the count and merely refreshes updated_at.
  if (current.value() == "org:admin" && role != "org:admin") {
    auto admins = count_admins(call.db, org);
    if (!admins) return fail(admins.error());
    if (admins.value() <= 1) return last_admin();
  }
  auto st = call.db.prepare(
      "UPDATE memberships SET role = ?, updated_at = ? WHERE organization_id = ? AND user_id = ?"
      " RETURNING id");
  if (!st) return fail(st.error());
  st->bind(1, role).bind(2, now_ms()).bind(3, org).bind(4, user);
  auto row = st->step();
  // The role was found inside this same transaction, so a missing row here is an internal error
  // and not a 404.
  if (!row || !row.value()) return fail(make_error("membership vanished"));
  const std::string id = st->get_string(0);
  // As in leave_organization, the RETURNING statement must be finished before the commit.
  st->reset();
  if (auto c = tx->commit(); !c) return fail(c.error());
  auto j = membership_json(call.db, call.ctx, id, true);
  if (!j) return fail(j.error());
  return Answer::wrapped(j.value());
}

Answer remove_member(Call& call) {
  ServiceError err;
  const std::string org = call.path_param(0), user = call.path_param(1);
  if (auto m = admin_of(call, org, err); !m) return err;
  auto tx = db::Transaction::begin(call.db);
  if (!tx) return fail(tx.error());
  auto current = membership_role(call.db, org, user);
  if (!current) return fail(current.error());
  if (current->empty()) return not_found("membership");
  // The same rule applies when administrators remove themselves through this route: with a count
  // of 1 the removal is refused, even if no other member exists.
  if (current.value() == "org:admin") {
    auto admins = count_admins(call.db, org);
    if (!admins) return fail(admins.error());
    if (admins.value() <= 1) return last_admin();
  }
  auto j = call.db.prepare("SELECT id FROM memberships WHERE organization_id = ? AND user_id = ?");
  if (!j) return fail(j.error());
  j->bind(1, org).bind(2, user);
  // Only a failed step is checked, because the non-empty role above already shows that the row
  // exists.
  if (auto r = j->step(); !r) return fail(r.error());
  const std::string id = j->get_string(0);
  j->reset();
  // The answer describes the removed membership, so its JSON has to be built while the row is
  // still there.
  auto before = membership_json(call.db, call.ctx, id, true);
  if (!before) return fail(before.error());
  auto del = call.db.prepare("DELETE FROM memberships WHERE id = ?");
  if (!del) return fail(del.error());
  del->bind(1, id);
  if (auto r = del->run(); !r) return fail(r.error());
  // Without this the removed user's sessions would still name an organization they no longer
  // belong to.
  auto clear = call.db.prepare(
      "UPDATE sessions SET active_organization_id = NULL WHERE user_id = ? AND "
      "active_organization_id = ?");
  if (!clear) return fail(clear.error());
  clear->bind(1, user).bind(2, org);
  if (auto r = clear->run(); !r) return fail(r.error());
  if (auto c = tx->commit(); !c) return fail(c.error());
  return Answer::wrapped(before.value());
}

}  // namespace

// The /v1/me routes act on the session's own user, while those under an organization id check
// membership or the administrator role inside their handlers. Suggestions are a fixed empty list
// with a total of 0, answered without looking at the session.
void add_membership_routes(FapiRouter& r) {
  const std::string o = "/v1/organizations/" + kId;
  r.add("GET", "/v1/me/organization_memberships", my_memberships);
  r.add("DELETE", "/v1/me/organization_memberships/" + kId, leave_organization);
  r.add("GET", "/v1/me/organization_invitations", my_invitations);
  r.add("POST", "/v1/me/organization_invitations/" + kId + "/accept", accept_invitation);
  r.add("GET", "/v1/me/organization_suggestions",
        [](Call&) { return Answer::list(json::array(), 0); });
  r.add("GET", o + "/memberships", org_memberships);
  r.add("PATCH", o + "/memberships/" + kId, change_role);
  r.add("DELETE", o + "/memberships/" + kId, remove_member);
}

}  // namespace ledgora::auth
