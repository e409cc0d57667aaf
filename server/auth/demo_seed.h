// The demo instance for `ledgora-server seed --demo`: one organization with an
// administrator and a member, a user with a pending invitation, a user
// without organization, and a user who must reset the password.
#pragma once

#include <string>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::auth {

struct DemoInstance {
  std::string organization_id;
  std::string admin_user_id;
  std::string member_user_id;
};

// Fails when the instance already has users (seeding is not repeatable).
Result<DemoInstance> seed_demo_instance(db::Database& db, const std::string& password);

}  // namespace ledgora::auth
