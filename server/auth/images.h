// Profile images and organization logos, kept in the database and served by
// the auth listener at /v1/images/{id}.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "db/database.h"
#include "fapi_call.h"
#include "ledgora/result.h"

namespace ledgora::auth {

inline constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;

// Reads the multipart field `file` (or an application/octet-stream body with
// the bytes or a base64 data URL, as the client library sends strings), checks it is PNG, JPEG, GIF
// or WebP (by its bytes, not its declared type) and at most kMaxImageBytes, and stores it. Answers
// the new image id, or the service error for the caller.
Result<std::string> store_uploaded_image(Call& call, ServiceError& error);

Status delete_image(db::Database& db, const std::string& image_id);

}  // namespace ledgora::auth
