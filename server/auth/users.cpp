/*
 * Inserts users, organizations, memberships and invitations through prepared statements on the
 * caller's database, and looks up a user's first organization. Creating an organization draws on
 * two other functions here: one derives its slug from the name, the other adds the creator as a
 * member. A failed prepare, run or step ends the function and its error goes back to the caller,
 * while the create functions answer the generated id on success.
 */
#include "users.h"

#include <algorithm>
#include <cctype>

#include "core/crypto.h"
#include "ids.h"

namespace ledgora::auth {

Result<std::string> create_user(db::Database& db, const NewUser& user) {
  // One reading serves both rows, so the user and its address carry the same creation time.
  const auto now = now_ms();
  const std::string id = new_id("user");
  // Generated before either insert because the user row names its primary address, whose own row
  // is written second and points back to the user.
  const std::string email_id = new_id("idn");
  std::optional<std::string> hash;
  if (!user.password.empty()) {
    // Hashing comes before the inserts, so a failure here leaves no row behind.
    auto h = server::hash_password(user.password);
    if (!h) return h.error();
    hash = h.value();
  }
  auto st = db.prepare(
      "INSERT INTO users (id, first_name, last_name, username, password_hash, primary_email_id,"
      " create_organization_enabled, create_organizations_limit, password_reset_required,"
      " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  // Turns an empty name or username into an empty optional, so that absence is not bound as an
  // empty string.
  auto opt = [](const std::string& s) { return s.empty() ? std::optional<std::string>() : s; };
  st->bind(1, id)
      .bind(2, opt(user.first_name))
      .bind(3, opt(user.last_name))
      .bind(4, opt(user.username))
      .bind(5, hash)
      .bind(6, email_id)
      .bind(7, user.create_organization_enabled)
      .bind(8, user.create_organizations_limit)
      .bind(9, user.password_reset_required)
      .bind(10, now)
      .bind(11, now);
  if (auto r = st->run(); !r) return r.error();
  auto es = db.prepare(
      "INSERT INTO email_addresses (id, user_id, email, verified, created_at) VALUES (?, ?, ?, 1, "
      "?)");
  if (!es) return es.error();
  es->bind(1, email_id).bind(2, id).bind(3, user.email).bind(4, now);
  if (auto r = es->run(); !r) return r.error();
  return id;
}

Result<std::string> unique_slug(db::Database& db, const std::string& name) {
  std::string slug;
  // Bytes other than ASCII letters and digits act as separators, and a run of them gives one dash,
  // none at the start: "Kafe & Bar!" becomes "kafe-bar-", and the loop below drops the last dash.
  for (unsigned char c : name) {
    if (std::isalnum(c) && c < 128)
      slug += char(std::tolower(c));
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name such as "***" leaves nothing, so the fallback takes its place and goes through the same
  // lookup.
  if (slug.empty()) slug = "isletme";
  auto st = db.prepare("SELECT 1 FROM organizations WHERE slug = ?");
  if (!st) return st.error();
  st->bind(1, slug);
  auto row = st->step();
  if (!row) return row.error();
  if (row.value()) slug += "-" + new_id("x").substr(2, 6);
  // The base is already lower-case here; this pass matters for the suffix cut from the generated
  // id.
  std::transform(slug.begin(), slug.end(), slug.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return slug;
}

Result<std::string> create_organization(db::Database& db, const std::string& name,
                                        const std::string& creator_user_id,
                                        std::int64_t max_allowed_memberships) {
  auto slug = unique_slug(db, name);
  if (!slug) return slug.error();
  const auto now = now_ms();
  const std::string id = new_id("org");
  auto st = db.prepare(
      "INSERT INTO organizations (id, name, slug, max_allowed_memberships, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  st->bind(1, id)
      .bind(2, name)
      .bind(3, slug.value())
      .bind(4, max_allowed_memberships)
      .bind(5, now)
      .bind(6, now);
  if (auto r = st->run(); !r) return r.error();
  // An empty creator id yields an organization without a first member.
  if (!creator_user_id.empty()) {
    if (auto r = add_membership(db, id, creator_user_id, "org:admin"); !r) return r.error();
  }
  return id;
}

Status add_membership(db::Database& db, const std::string& organization_id,
                      const std::string& user_id, const std::string& role) {
  const auto now = now_ms();
  auto st = db.prepare(
      "INSERT INTO memberships (id, organization_id, user_id, role, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  st->bind(1, new_id("orgmem"))
      .bind(2, organization_id)
      .bind(3, user_id)
      .bind(4, role)
      .bind(5, now)
      .bind(6, now);
  return st->run();
}

Result<std::string> create_invitation(db::Database& db, const std::string& organization_id,
                                      const std::string& email, const std::string& role) {
  const auto now = now_ms();
  const std::string id = new_id("orginv");
  auto st = db.prepare(
      "INSERT INTO invitations (id, organization_id, email, role, status, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, 'pending', ?, ?)");
  if (!st) return st.error();
  st->bind(1, id).bind(2, organization_id).bind(3, email).bind(4, role).bind(5, now).bind(6, now);
  if (auto r = st->run(); !r) return r.error();
  return id;
}

// Memberships with equal creation times are ordered by rowid, which keeps the choice stable.
// Having no membership is a success with an empty string, distinct from a database error.
Result<std::string> default_organization(db::Database& db, const std::string& user_id) {
  auto st = db.prepare(
      "SELECT organization_id FROM memberships WHERE user_id = ? ORDER BY created_at, rowid LIMIT "
      "1");
  if (!st) return st.error();
  st->bind(1, user_id);
  auto row = st->step();
  if (!row) return row.error();
  return row.value() ? st->get_string(0) : std::string();
}

}  // namespace ledgora::auth
