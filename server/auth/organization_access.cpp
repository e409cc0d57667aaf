/*
 * Decides what the caller may do in an organization and supplies the errors and the administrator
 * count that its endpoints share. The checks build on each other: the session gives the user, the
 * user's role gives membership, and admin_of narrows that to administrators. On failure the
 * returned error only signals it; the answer for the client is in err.
 */
#include "organization_access.h"

namespace ledgora::auth {

ServiceError org_unauthorized() {
  return ServiceError{404, "organization_not_found_or_unauthorized",
                      "organization not found or unauthorized"};
}

Result<Member> member_of(Call& call, const std::string& org_id, ServiceError& err) {
  auto s = current_session(call, err);
  if (!s) return s.error();
  auto role = membership_role(call.db, org_id, s->user_id);
  if (!role) {
    err = internal_error(role.error().message);
    return role.error();
  }
  // An empty role means no membership, and the 404 does not tell the caller whether the
  // organization exists.
  if (role->empty()) {
    err = org_unauthorized();
    return make_error("not a member");
  }
  return Member{s.value(), role.value()};
}

Result<Member> admin_of(Call& call, const std::string& org_id, ServiceError& err) {
  auto m = member_of(call, org_id, err);
  if (!m) return m;
  if (m->role != "org:admin") {
    err = ServiceError{403, "authorization_invalid", "only administrators may do this"};
    return make_error("not an admin");
  }
  return m;
}

Result<std::int64_t> count_admins(db::Database& db, const std::string& org_id) {
  auto st = db.prepare(
      "SELECT COUNT(*) FROM memberships WHERE organization_id = ? AND role = 'org:admin'");
  if (!st) return st.error();
  st->bind(1, org_id);
  auto row = st->step();
  if (!row) return row.error();
  return st->get_int64(0);
}

ServiceError last_admin() {
  return ServiceError{403, "organization_minimum_permissions_needed",
                      "There has to be at least one administrator"};
}

}  // namespace ledgora::auth
