// The web application's /desktop/authorize: a Turkish sign-in page for the
// service's users. On success it issues a one-time desktop code (bound to the
// user, the organization to open and the challenge) and redirects the browser
// to the program's loopback callback; "Vazgeç" redirects with
// error=access_denied. Handlers run on httplib's worker threads.
#pragma once

#include <httplib.h>

#include "auth/password_check.h"
#include "db/connection_pool.h"

namespace ledgora::web {

// `pool` must outlive the server's serving. Wrong passwords lock the user as
// `lockout` says, timed by `clock`.
void mount_web(httplib::Server& server, db::ConnectionPool& pool,
               const auth::PasswordLockout& lockout = {}, auth::Clock clock = auth::now_ms);

}  // namespace ledgora::web
