/*
 * Checks the three request values and builds the two callback addresses. The builders join the
 * fields without looking at them, so they depend on a request that passed the parser.
 */
#include "authorize_request.h"

#include "core/base64url.h"

namespace ledgora::web {

Result<AuthorizeRequest> parse_authorize_request(const std::string& port, const std::string& state,
                                                 const std::string& code_challenge) {
  // Leaves only one to five digits, so std::stoi below can neither throw nor overflow. A leading
  // zero is refused, which covers both "0" and "080"; "70000" gets past this and fails the range
  // check.
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos || port[0] == '0')
    return make_error("port must be a number from 1 to 65535");
  const int value = std::stoi(port);
  if (value < 1 || value > 65535) return make_error("port must be a number from 1 to 65535");
  if (!server::is_base64url(state, 32)) return make_error("state must be 32 base64url characters");
  if (!server::is_base64url(code_challenge, 43))
    return make_error("code_challenge must be 43 base64url characters");
  return AuthorizeRequest{value, state, code_challenge};
}

std::string callback_url(const AuthorizeRequest& request, const std::string& code) {
  return "http://127.0.0.1:" + std::to_string(request.port) + "/callback?code=" + code +
         "&state=" + request.state;
}

std::string cancel_url(const AuthorizeRequest& request) {
  return "http://127.0.0.1:" + std::to_string(request.port) +
         "/callback?error=access_denied&state=" + request.state;
}

}  // namespace ledgora::web
