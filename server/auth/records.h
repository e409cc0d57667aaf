// The service's records in their wire shapes (UserJSON, SessionJSON,
// ClientJSON, OrganizationJSON, OrganizationMembershipJSON, invitations,
// roles). Each builder reads what it needs through the caller's connection;
// a missing row gives JSON null.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "auth_context.h"
#include "db/database.h"
#include "ledgora/result.h"
#include "sessions.h"

namespace ledgora::auth {

using nlohmann::json;

Result<json> user_json(db::Database& db, const AuthContext& ctx, const std::string& user_id);
Result<json> email_json(db::Database& db, const std::string& email_id);
Result<json> public_user_data(db::Database& db, const AuthContext& ctx, const std::string& user_id);
Result<json> organization_json(db::Database& db, const AuthContext& ctx, const std::string& org_id);
Result<json> membership_json(db::Database& db, const AuthContext& ctx,
                             const std::string& membership_id, bool with_user);
Result<json> session_json(db::Database& db, const AuthContext& ctx, const SessionRow& session,
                          bool with_user = true);
Result<json> client_json(db::Database& db, const AuthContext& ctx, const std::string& client_id);
Result<json> user_invitation_json(db::Database& db, const AuthContext& ctx,
                                  const std::string& invitation_id);
Result<json> organization_invitation_json(db::Database& db, const std::string& invitation_id);

json role_json(const std::string& key);
json deleted_json(const std::string& object, const std::string& id);
std::string image_url(const AuthContext& ctx, const std::string& image_id);
// "org:admin" -> "Admin", the names the service gives its default roles.
std::string role_name(const std::string& key);

}  // namespace ledgora::auth
