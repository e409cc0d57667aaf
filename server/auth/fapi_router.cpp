/*
 * Dispatches requests by URL pattern, then by effective method, and turns a handler's outcome into
 * JSON. `add` fills the table and registers each new pattern with httplib once; the registered
 * lambda leads to `dispatch`, which borrows a database connection, resolves the client, runs the
 * handler and shapes the reply. Failures go through `send_service_error` and so share one format.
 * The table has no lock, so handlers must be added before the server starts serving.
 */
#include "fapi_router.h"

#include "core/crypto.h"
#include "core/log.h"
#include "records.h"
#include "sessions.h"

namespace ledgora::auth {
namespace {

// Echoes the caller's origin, hence `Vary`, which keeps caches from handing one origin's reply to
// another. Requests without an Origin header get no CORS headers.
void add_cors(const httplib::Request& req, httplib::Response& res) {
  const std::string origin = req.get_header_value("Origin");
  if (origin.empty()) return;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Vary", "Origin");
  res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "authorization, content-type, x-clerk-client");
  // Browser scripts can read this response header only if it is exposed, and `dispatch` uses it to
  // hand out a new client token.
  res.set_header("Access-Control-Expose-Headers", "authorization");
  res.set_header("Access-Control-Max-Age", "600");
}

// Returns an empty string unless `_is_native` is "1"; `dispatch` then skips the client lookup. The
// "Bearer " prefix is optional.
std::string client_token_of(const httplib::Request& req) {
  if (req.get_param_value("_is_native") != "1") return {};
  std::string token = req.get_header_value("Authorization");
  if (token.rfind("Bearer ", 0) == 0) token = token.substr(7);
  return token;
}

}  // namespace

void send_service_error(httplib::Response& res, const ServiceError& error) {
  // Anything but an object is replaced by an empty one, since setting `param_name` by key would
  // throw on an array or a string.
  nlohmann::json meta = error.meta.is_object() ? error.meta : nlohmann::json::object();
  if (!error.param.empty()) meta["param_name"] = error.param;
  nlohmann::json e = {{"code", error.code},
                      {"message", error.message},
                      {"long_message", error.message},
                      {"meta", meta}};
  res.status = error.status;
  res.set_content(nlohmann::json({{"errors", nlohmann::json::array({e})}}).dump(),
                  "application/json");
}

FapiRouter::FapiRouter(httplib::Server& server, const AuthContext& ctx)
    : server_(server),
      ctx_(ctx),
      table_(std::make_shared<std::map<std::string, std::map<std::string, Handler>>>()) {
  server_.Options(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    add_cors(req, res);
    res.status = 204;
  });
}

void FapiRouter::add(const std::string& method, const std::string& pattern, Handler handler) {
  // Must be read before the next line, which creates the entry.
  const bool fresh = table_->find(pattern) == table_->end();
  (*table_)[pattern][method] = std::move(handler);
  if (!fresh) return;
  // Captures `this`, so the router must outlive the server's request handling.
  auto entry = [this, pattern](const httplib::Request& req, httplib::Response& res) {
    dispatch(pattern, req, res);
  };
  // The client library creates resources at their collection path with a
  // trailing slash ("/v1/me/email_addresses/").
  const std::string route = pattern + "/?";
  // All five verbs are registered whatever the handler's own method: a POST can then stand in for
  // PATCH, and an unsupported verb gets the JSON 405 from `dispatch`.
  server_.Get(route, entry);
  server_.Post(route, entry);
  server_.Put(route, entry);
  server_.Patch(route, entry);
  server_.Delete(route, entry);
}

void FapiRouter::dispatch(const std::string& pattern, const httplib::Request& req,
                          httplib::Response& res) {
  add_cors(req, res);
  std::string method = req.method;
  // Only a POST can be overridden: with `_method=PATCH` it finds the PATCH handler.
  if (method == "POST" && req.has_param("_method")) method = req.get_param_value("_method");
  const auto& methods = table_->at(pattern);
  const auto found = methods.find(method);
  if (found == methods.end()) {
    send_service_error(res, ServiceError{405, "method_not_allowed", "method not allowed"});
    return;
  }

  // Taken after the method check, so a 405 costs no connection. The lease must live until the
  // reply is built, because `db` refers into it.
  auto lease = ctx_.pool->acquire();
  if (!lease) {
    server::log_line(server::LogLevel::kError, "auth",
                     {{"error", "database unavailable: " + lease.error().message}});
    send_service_error(res, ServiceError{503, "service_unavailable", "try again later"});
    return;
  }
  db::Database& db = *lease.value();
  Call call(req, db, ctx_);
  const std::string token = client_token_of(req);
  if (!token.empty()) {
    auto client = find_client_by_token(db, token);
    if (!client) {
      send_service_error(res, internal_error(client.error().message));
      return;
    }
    call.client_id = client.value();
  }

  Answer answer = found->second(call);
  // Set before the error check, so a newly issued token reaches the caller even when the handler
  // fails.
  if (call.issued_client_token) res.set_header("Authorization", *call.issued_client_token);
  if (!answer.ok()) {
    send_service_error(res, answer.error());
    return;
  }
  nlohmann::json body;
  switch (answer.shape()) {
    case Answer::Shape::kBare:
      body = answer.body();
      break;
    case Answer::Shape::kList:
      body = {{"response", answer.body()}};
      break;
    case Answer::Shape::kWrapped: {
      nlohmann::json client = nullptr;
      if (call.client_id) {
        // Read after the handler has run, so the client shows its changes.
        auto c = client_json(db, ctx_, *call.client_id);
        if (!c) {
          send_service_error(res, internal_error(c.error().message));
          return;
        }
        client = std::move(c.value());
      }
      body = {{"response", answer.body()}, {"client", client}};
      break;
    }
  }
  res.status = 200;
  // Invalid UTF-8 is replaced; by default `dump` would throw on it.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
}

}  // namespace ledgora::auth
