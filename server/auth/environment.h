// The instance's environment record (EnvironmentJSON) built from AuthSettings.
#pragma once

#include <nlohmann/json.hpp>

#include "auth_context.h"

namespace ledgora::auth {

nlohmann::json environment_json(const AuthSettings& settings);

}  // namespace ledgora::auth
