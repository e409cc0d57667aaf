// Registers Frontend-API handlers on the auth listener's server: method
// override, CORS for browser callers (no credentials; `authorization` exposed),
// a pooled connection per request, client resolution and the answer shapes.
// Handlers run on httplib's worker threads; the router itself is immutable
// once the server runs.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fapi_call.h"

namespace ledgora::auth {

using Handler = std::function<Answer(Call&)>;

class FapiRouter {
 public:
  FapiRouter(httplib::Server& server, const AuthContext& ctx);
  FapiRouter(const FapiRouter&) = delete;
  FapiRouter& operator=(const FapiRouter&) = delete;

  // `pattern` is an httplib regex under /v1; `method` is the effective method.
  void add(const std::string& method, const std::string& pattern, Handler handler);

 private:
  void dispatch(const std::string& pattern, const httplib::Request& req, httplib::Response& res);

  httplib::Server& server_;
  const AuthContext& ctx_;
  // pattern -> effective method -> handler; shared with the registered lambdas.
  std::shared_ptr<std::map<std::string, std::map<std::string, Handler>>> table_;
};

// Writes an error answer ({errors:[…]}) on `res`.
void send_service_error(httplib::Response& res, const ServiceError& error);

}  // namespace ledgora::auth
