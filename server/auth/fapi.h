// The auth listener's Frontend API: mounts every endpoint on `server`.
//
// The returned router must outlive the server's serving; `ctx` (and what it
// points to) must outlive both.
#pragma once

#include <httplib.h>

#include <memory>

#include "auth_context.h"
#include "fapi_router.h"

namespace ledgora::auth {

std::unique_ptr<FapiRouter> mount_auth(httplib::Server& server, const AuthContext& ctx);

}  // namespace ledgora::auth
