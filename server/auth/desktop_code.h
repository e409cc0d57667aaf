// One-time codes of the browser sign-in for the desktop program.
//
// The web sign-in page issues a code bound to the signed-in user, the
// organization to open and the PKCE challenge. The backend API's
// POST /api/v1/desktop-auth/tickets exchanges the code plus the verifier for a
// sign-in ticket of the auth listener, which the desktop's auth client then
// signs in with. Codes and tickets are stored only as SHA-256 digests.
//
// Thread-safety: free functions; each uses only the Database it is given
// (one connection per thread, see db::ConnectionPool).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::auth {

// Error codes of the functions below, in Error::code.
inline constexpr int kDesktopCodeInvalid = 1;  // unknown, used, expired or wrong verifier
inline constexpr int kDesktopCodeStorage = 2;  // the database failed

inline constexpr std::int64_t kDesktopCodeLifetimeMs = 2 * 60 * 1000;
inline constexpr std::int64_t kSignInTicketLifetimeMs = 5 * 60 * 1000;

struct DesktopTicket {
  std::string ticket;           // single use, see kSignInTicketLifetimeMs
  std::string organization_id;  // empty when the user has no organization
};

// Issues a code for `user_id` (which must exist); `code_challenge` is the
// base64url SHA-256 of the verifier (43 characters). Answers the code.
Result<std::string> issue_desktop_code(db::Database& db, std::string_view user_id,
                                       std::string_view organization_id,
                                       std::string_view code_challenge);

// Checks base64url(SHA-256(code_verifier)) against the stored challenge in
// constant time, marks the code used (also when the verifier is wrong, so a
// code cannot be guessed at) and mints a sign-in ticket for its user.
// Runs inside the caller's transaction when one is open (the caller must then
// commit also on kDesktopCodeInvalid), else in its own.
// Fails with kDesktopCodeInvalid for anything the caller got wrong.
Result<DesktopTicket> exchange_desktop_code(db::Database& db, std::string_view code,
                                            std::string_view code_verifier);

}  // namespace ledgora::auth
