// Sign-in tickets: single-use bearer tokens that sign a user in with the
// `ticket` strategy. Stored as SHA-256 digests; redeeming marks them used.
#pragma once

#include <string>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::auth {

inline constexpr int kTicketInvalid = 1;  // Error::code: unknown or already used
inline constexpr int kTicketExpired = 2;

Result<std::string> mint_sign_in_ticket(db::Database& db, const std::string& user_id,
                                        std::int64_t lifetime_ms);

// Answers the ticket's user and marks it used, in one statement so two
// concurrent redeems cannot both succeed. Storage failures have code 0.
Result<std::string> redeem_sign_in_ticket(db::Database& db, const std::string& ticket);

}  // namespace ledgora::auth
