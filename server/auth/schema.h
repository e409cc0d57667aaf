// The auth module's tables in the shared SQLite file. Times are milliseconds
// since the epoch; secrets (client tokens, codes, tickets) are stored only as
// SHA-256 digests, passwords as Argon2id hashes.
#pragma once

#include "db/migrations.h"

namespace ledgora::auth {

void register_auth_schema(db::Migrations& migrations);

}  // namespace ledgora::auth
