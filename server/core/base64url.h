// base64url without padding (RFC 4648 §5), as JWTs, PKCE challenges and our
// random tokens use it: libsodium's URL-safe variant behind std::string.
#pragma once

#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace ledgora::server {

std::string base64url_encode(std::string_view bytes);

// Fails on characters outside the alphabet, on padding, on a length that
// cannot come from encode (remainder 1) and on unused trailing bits that are
// not zero (text encode would never write).
Result<std::string> base64url_decode(std::string_view text);

// True when `text` is exactly `length` characters of the base64url alphabet.
bool is_base64url(std::string_view text, std::size_t length);

}  // namespace ledgora::server
