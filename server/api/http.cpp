/*
 * Turns HTTP requests into typed handler calls and their outcomes into JSON replies. Each route
 * registered through Router goes through wrap(), which takes a database connection, authenticates
 * the caller, parses the body, runs the handler and writes either its reply or an error. Handlers
 * use the Request helpers and the read_ functions for ids, versions, pages and date ranges, whose
 * failures are ApiErrors that can be returned as they are. Preflight requests and errors raised
 * outside a route are answered by the common handlers instead.
 */
#include "api/http.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "api/calendar.h"
#include "api/validation.h"
#include "core/crypto.h"
#include "core/jwt.h"
#include "core/log.h"

namespace ledgora::api {

namespace {

std::string new_request_id() { return "req_" + server::random_token(12); }

nlohmann::json meta(const std::string& request_id) { return {{"requestId", request_id}}; }

}  // namespace

// An empty value counts as absent, so "?page=" falls back to the default instead of failing.
std::optional<std::string> Request::query(const std::string& key) const {
  if (!http.has_param(key.c_str())) return std::nullopt;
  std::string v = http.get_param_value(key.c_str());
  if (v.empty()) return std::nullopt;
  return v;
}

// Index 0 is the whole matched path; the route's capture groups start at 1. A route with too few
// groups yields the same error as a malformed id.
Outcome<int64_t> Request::path_id(size_t n) const {
  if (http.matches.size() <= n) return ApiError::invalid_id();
  auto id = parse_id(http.matches[n].str());
  if (!id) return ApiError::invalid_id();
  return *id;
}

// An empty optional means the caller set no condition, either by leaving the header out or by
// sending "*". The tag written by write_reply() comes back as a number: W/"7", "7" in quotes and a
// bare 7 all give 7.
Outcome<std::optional<int64_t>> Request::if_match() const {
  if (!http.has_header("If-Match")) return std::optional<int64_t>();
  std::string v = http.get_header_value("If-Match");
  if (v.rfind("W/", 0) == 0) v = v.substr(2);
  if (v == "*") return std::optional<int64_t>();
  // The length check keeps a lone quote character from counting as both the opening and the
  // closing one.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  auto parsed = parse_id(v);
  // A version that cannot be ours can never match the current one.
  if (!parsed) return ApiError::precondition_failed();
  return std::optional<int64_t>(*parsed);
}

// Pages count from zero. Both parameters are checked before returning, so one reply can name both
// fields.
Outcome<PageQuery> read_page(const Request& request, int64_t default_size) {
  PageQuery q{0, default_size};
  std::vector<FieldError> details;
  auto number = [&](const char* key, int64_t min, int64_t max, int64_t& out) {
    auto v = request.query(key);
    if (!v) return;
    // Digits only, and at most nine of them, so stoll can neither throw nor overflow. Nine digits
    // still cover the largest limit used below, 100000000.
    bool ok =
        !v->empty() && v->size() <= 9 && v->find_first_not_of("0123456789") == std::string::npos;
    int64_t n = ok ? std::stoll(*v) : -1;
    if (!ok || n < min || n > max) {
      details.push_back(
          {key, "must be between " + std::to_string(min) + " and " + std::to_string(max)});
      return;
    }
    out = n;
  };
  number("page", 0, 100000000, q.page);
  number("size", 1, 500, q.size);
  if (!details.empty()) return ApiError::validation(std::move(details));
  return q;
}

// Rounds the page count up: 101 items at size 50 give (101 + 49) / 50 = 3, and no items give 0.
// The size must be at least 1, which read_page() ensures for a size sent by the caller.
nlohmann::json page_json(nlohmann::json items, const PageQuery& page, int64_t total) {
  return {{"items", std::move(items)},
          {"page", page.page},
          {"size", page.size},
          {"totalItems", total},
          {"totalPages", (total + page.size - 1) / page.size}};
}

// Either end may be missing and then stays unset, leaving the range open on that side.
Outcome<DayRange> read_day_range(const Request& request) {
  DayRange range;
  std::vector<FieldError> details;
  for (const char* key : {"from", "to"}) {
    auto v = request.query(key);
    if (!v) continue;
    auto d = Day::parse(*v);
    if (!d) {
      details.push_back({key, "must be a date (YYYY-MM-DD)"});
      continue;
    }
    (std::string_view(key) == "from" ? range.from : range.to) = d;
  }
  // The order is checked only once both dates have parsed; a range of a single day is allowed.
  if (details.empty() && range.from && range.to && *range.from > *range.to) {
    details.push_back({"from", "must not be after to"});
  }
  if (!details.empty()) return ApiError::validation(std::move(details));
  return range;
}

void write_reply(httplib::Response& res, const Reply& reply, const std::string& request_id) {
  res.status = reply.status;
  // Set before the return for 204, so a reply without a body can still carry the version.
  if (reply.etag) res.set_header("ETag", "\"" + std::to_string(*reply.etag) + "\"");
  if (reply.status == 204) return;
  // raw_data is already serialized JSON and is pasted in unparsed, so whoever fills it must supply
  // one complete JSON value.
  if (reply.raw_data) {
    res.set_content("{\"data\":" + *reply.raw_data + ",\"meta\":" + meta(request_id).dump() + "}",
                    "application/json; charset=utf-8");
    return;
  }
  nlohmann::json body = {{"data", reply.data}, {"meta", meta(request_id)}};
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void write_error(httplib::Response& res, const ApiError& error, const std::string& request_id) {
  nlohmann::json details = nlohmann::json::array();
  for (const auto& d : error.details)
    details.push_back({{"field", d.field}, {"message", d.message}});
  nlohmann::json body = {
      {"error", {{"key", error.key}, {"message", error.message}, {"details", details}}},
      {"meta", meta(request_id)}};
  res.status = error.status;
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

// The order decides which error a caller sees: token, new user, missing organization, new
// organization, then the admin role. Public routes return an empty Caller before any header is
// read, so their handlers cannot count on a user or organization id.
Outcome<Caller> Router::authenticate(const httplib::Request& req, db::Database& db, Access a) {
  if (a == Access::kPublic) return Caller{};
  std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
    return ApiError::unauthorized("Missing bearer token");
  }
  auto claims = server::verify_session_token(std::string_view(header).substr(kBearer.size()),
                                             state_->public_key);
  if (!claims) return ApiError::unauthorized("Invalid or expired token");
  Caller caller{claims->sub, claims->org_id, claims->org_role};

  const auto& ctx = state_->context;
  const int64_t window = ctx.provisioning_window.count();
  // True while an account is younger than the window. The lookup gives seconds and the window is
  // in milliseconds, hence the factor 1000: created at 1000 with a window of 5000, it stays new
  // until now_ms() reaches 1005000. Without a lookup, a positive window or a creation time,
  // nothing is held back; a failed lookup is returned as an error.
  auto is_new = [&](const auto& lookup, const std::string& id) -> Outcome<bool> {
    if (!lookup || window <= 0) return false;
    LEDGORA_TRY(auto created, lookup(db, id));
    return created.has_value() && now_ms() - *created * 1000 < window;
  };
  LEDGORA_TRY(bool new_user, is_new(ctx.user_created_at, caller.user_id));
  if (new_user) return ApiError{403, "USER_NOT_PROVISIONED", "The account is being prepared", {}};
  // Has to come before the next lookup, which needs an organization id.
  if (caller.org_id.empty()) {
    return ApiError{403, "ORGANIZATION_REQUIRED", "No active organization", {}};
  }
  LEDGORA_TRY(bool new_org, is_new(ctx.organization_created_at, caller.org_id));
  if (new_org) {
    return ApiError{403, "ORGANIZATION_NOT_PROVISIONED", "The organization is being prepared", {}};
  }
  if (a == Access::kAdmin && !caller.admin()) {
    return ApiError{403, "ORG_ADMIN_REQUIRED", "Organization administrator required", {}};
  }
  return caller;
}

// The returned function captures this, so the Router has to outlive the server's use of its
// routes.
httplib::Server::Handler Router::wrap(Handler handler, Access access) {
  return [this, handler = std::move(handler), access](const httplib::Request& req,
                                                      httplib::Response& res) {
    // Time in the handler, apart from waiting for a worker and the network.
    struct Timing {
      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
      httplib::Response& res;
      // Runs on every way out, early errors included. As the first local it is destroyed last,
      // after the lease, so the time includes waiting for a database connection.
      ~Timing() {
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - start;
        char value[32];
        std::snprintf(value, sizeof value, "app;dur=%.3f", ms.count());
        res.set_header("Server-Timing", value);
      }
    } timing{.res = res};
    const std::string request_id = new_request_id();
    res.set_header("X-Request-Id", request_id);
    const server::RequestLogScope log_scope(request_id);
    // Taken before authentication, which may query the database, and held until the reply is
    // written.
    auto lease = state_->pool.acquire();
    if (!lease) return write_error(res, ApiError::internal(lease.error()), request_id);
    auto caller = authenticate(req, **lease, access);
    if (!caller) return write_error(res, caller.error(), request_id);
    // Handlers find an object here even when nothing was sent, so they can look up fields without
    // checking the type first.
    nlohmann::json body = nlohmann::json::object();
    if (!req.body.empty()) {
      // This runs outside the try block below, so a syntax error must come back as a discarded
      // value, not as an exception.
      body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
      if (body.is_discarded() || !body.is_object()) {
        return write_error(res, ApiError::bad_request("Body must be a JSON object"), request_id);
      }
    }
    Request request{req, std::move(*caller), **lease, std::move(body)};
    // Called on the spot, so that a thrown exception becomes an ordinary error outcome and leaves
    // through the same path as the others.
    Outcome<Reply> reply = [&]() -> Outcome<Reply> {
      try {
        return handler(request);
      } catch (const std::exception& e) {
        // Keep a programming error in one request from taking the listener down.
        return ApiError::internal(make_error(std::string("unhandled: ") + e.what()));
      }
    }();
    if (!reply) return write_error(res, reply.error(), request_id);
    write_reply(res, *reply, request_id);
  };
}

void Router::get(const std::string& p, Handler h, Access a) {
  server_.Get(p, wrap(std::move(h), a));
}
void Router::post(const std::string& p, Handler h, Access a) {
  server_.Post(p, wrap(std::move(h), a));
}
void Router::put(const std::string& p, Handler h, Access a) {
  server_.Put(p, wrap(std::move(h), a));
}
void Router::del(const std::string& p, Handler h, Access a) {
  server_.Delete(p, wrap(std::move(h), a));
}

// These handlers keep their own copy of state_ and do not go through wrap().
void Router::install_common_handlers() {
  auto state = state_;
  auto allowed = [state](const httplib::Request& req) -> std::optional<std::string> {
    if (!req.has_header("Origin")) return std::nullopt;
    std::string origin = req.get_header_value("Origin");
    for (const auto& o : state->context.allowed_origins) {
      if (o == origin) return origin;
    }
    return std::nullopt;
  };
  // Runs for error replies too; without these headers a browser would hide the error body from the
  // calling page. ETag must be exposed for a script to read it and send it back in If-Match.
  server_.set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
    if (auto origin = allowed(req)) {
      res.set_header("Access-Control-Allow-Origin", *origin);
      res.set_header("Access-Control-Expose-Headers", "ETag, X-Request-Id");
    }
    // Set even when the origin is not allowed, because a cache must not reuse that reply for an
    // origin that is.
    res.set_header("Vary", "Origin");
  });
  // Browsers send preflights without the Authorization header, so no token is asked for. An origin
  // not on the list also gets 204, but without the permission headers, and the browser then blocks
  // the real request.
  server_.Options(R"(/api/v1/.*)", [allowed](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    if (allowed(req)) {
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
      res.set_header("Access-Control-Allow-Headers",
                     "Authorization, Content-Type, If-Match, Accept");
      res.set_header("Access-Control-Max-Age", "600");
    }
  });
  server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Only fill bodies httplib left empty (unknown route, bad request line).
    if (!res.body.empty()) return;
    ApiError e = res.status == 404 ? ApiError::not_found("NOT_FOUND", "No such resource")
                                   : ApiError{res.status,
                                              res.status == 405 ? "BAD_REQUEST" : "BAD_REQUEST",
                                              "Request not understood",
                                              {}};
    if (res.status >= 500) e.key = "INTERNAL_ERROR";
    int status = res.status;
    write_error(res, e, new_request_id());
    // write_error() sets the status from the ApiError; this puts back the one httplib had chosen.
    res.status = status;
  });
}

}  // namespace ledgora::api
