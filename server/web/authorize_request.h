// The query of /desktop/authorize as the desktop program sends it.
#pragma once

#include <string>

#include "ledgora/result.h"

namespace ledgora::web {

struct AuthorizeRequest {
  int port = 0;                // loopback port of the program's callback listener
  std::string state;           // 32 base64url characters
  std::string code_challenge;  // 43 base64url characters (SHA-256 of the verifier)
};

// Validates the three values: port 1–65535 in plain decimal, state and
// challenge base64url of exactly their lengths. Fails with a short reason.
Result<AuthorizeRequest> parse_authorize_request(const std::string& port, const std::string& state,
                                                 const std::string& code_challenge);

// http://127.0.0.1:{port}/callback?code=…&state=… (values are base64url, so
// they need no escaping).
std::string callback_url(const AuthorizeRequest& request, const std::string& code);
// http://127.0.0.1:{port}/callback?error=access_denied&state=…
std::string cancel_url(const AuthorizeRequest& request);

}  // namespace ledgora::web
