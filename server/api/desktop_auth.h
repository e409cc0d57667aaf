// POST /api/v1/desktop-auth/tickets: exchanges the browser sign-in's one-time
// code and its PKCE verifier for a sign-in ticket (no bearer token needed).
#pragma once

#include "api/http.h"

namespace ledgora::api {

// Error::code with which the exchange function reports a storage failure
// (answered INTERNAL_ERROR); every other failure is DESKTOP_AUTH_CODE_INVALID.
inline constexpr int kExchangeStorageFailure = 2;

void add_desktop_auth_routes(Router& router, const ApiContext& context);

}  // namespace ledgora::api
