// Users of the instance as the seed and the web sign-in page need them:
// creation with a verified primary e-mail, organizations (password checks are
// in password_check.h). Free functions over the caller's connection.
#pragma once

#include <optional>
#include <string>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::auth {

struct NewUser {
  std::string email;
  std::string password;  // empty: no password
  std::string first_name;
  std::string last_name;
  std::string username;  // empty: none
  bool password_reset_required = false;
  bool create_organization_enabled = true;
  std::optional<std::int64_t> create_organizations_limit;
};

// Answers the new user's id. Fails on a taken address or username.
Result<std::string> create_user(db::Database& db, const NewUser& user);

Result<std::string> create_organization(db::Database& db, const std::string& name,
                                        const std::string& creator_user_id,
                                        std::int64_t max_allowed_memberships = 0);
Status add_membership(db::Database& db, const std::string& organization_id,
                      const std::string& user_id, const std::string& role);
Result<std::string> create_invitation(db::Database& db, const std::string& organization_id,
                                      const std::string& email, const std::string& role);

// The organization a fresh desktop sign-in should open: the user's first
// membership (oldest), empty when none.
Result<std::string> default_organization(db::Database& db, const std::string& user_id);

// Lower-case ASCII slug from a name, with a random suffix when taken.
Result<std::string> unique_slug(db::Database& db, const std::string& name);

}  // namespace ledgora::auth
