// The Frontend-API endpoint groups; each adds its handlers to the router.
#pragma once

#include "fapi_router.h"

namespace ledgora::auth {

void add_client_routes(FapiRouter& router);
void add_user_routes(FapiRouter& router);
void add_organization_routes(FapiRouter& router);
void add_membership_routes(FapiRouter& router);
void add_public_routes(FapiRouter& router);  // JWKS and images

}  // namespace ledgora::auth
