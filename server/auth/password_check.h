// Password checks with the lock after repeated failures, for the web sign-in
// page and the signed-in user's re-verification and password change. Free
// functions over the caller's connection, which must not be inside a
// transaction.
#pragma once

#include <cstdint>
#include <string>

#include "db/database.h"
#include "ids.h"
#include "ledgora/result.h"

namespace ledgora::auth {

struct PasswordLockout {
  // After this many wrong passwords in a row the user is locked for lock_ms.
  int max_failures = 10;
  std::int64_t lock_ms = 15 * 60 * 1000;
};

enum class PasswordCheck { kAccepted, kRejected, kLocked };

// Checks `password` for the user `user_id`, counting failures: a wrong one
// bumps the counter (locking the user at max_failures), a right one resets it.
// While locked every answer is kLocked, even for the right password. Each
// attempt is counted before the password is hashed, so parallel attempts get
// no more checks than sequential ones; only time ends a lock, except the
// right password on the very attempt that set it.
Result<PasswordCheck> check_user_password(db::Database& db, const std::string& user_id,
                                          const std::string& password,
                                          const PasswordLockout& lockout = {},
                                          const Clock& clock = now_ms);

struct SignInCheck {
  PasswordCheck outcome = PasswordCheck::kRejected;
  std::string user_id;  // set when accepted
};

// The user whose (any) e-mail address or username is `identifier`, checked
// as above. Spends the hash time even for an unknown identifier, so timing
// does not tell which users exist.
Result<SignInCheck> check_password_sign_in(db::Database& db, const std::string& identifier,
                                           const std::string& password,
                                           const PasswordLockout& lockout = {},
                                           const Clock& clock = now_ms);

}  // namespace ledgora::auth
