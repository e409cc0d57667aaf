// What the auth listener's handlers share: the connection pool, the signing
// key, the instance settings and where mail goes. Built once by the skeleton;
// read-only while serving, so handlers on any worker thread may use it.
#pragma once

#include <cstdint>
#include <string>

#include "core/rsa_key.h"
#include "db/connection_pool.h"
#include "ids.h"
#include "password_check.h"

namespace ledgora::auth {

// The instance's settings as the environment endpoint reports them; tests
// switch them per server.
struct AuthSettings {
  int password_min_length = 8;
  bool google_enabled = false;
  bool usernames_enabled = false;
  // Security-relevant operations need a first-factor verification younger than this.
  std::int64_t reverification_max_age_seconds = 600;
  std::int64_t session_token_lifetime_seconds = 60;
  std::int64_t session_lifetime_seconds = 7 * 24 * 3600;
  int email_code_max_attempts = 5;
  std::int64_t email_code_lifetime_seconds = 600;
  // A new code to an address that got one this recently is refused.
  std::int64_t email_code_resend_seconds = 30;
  PasswordLockout password_lockout;
};

struct AuthContext {
  db::ConnectionPool* pool = nullptr;           // not owned
  const server::RsaKey* signing_key = nullptr;  // not owned
  AuthSettings settings;
  std::string outbox_path;  // JSON lines of the "sent" mail (codes), see outbox.h
  std::string base_url;     // https://127.0.0.1:<port>, for image addresses and `iss`
  Clock clock = now_ms;     // of password locks and e-mail codes
};

}  // namespace ledgora::auth
