// The request and reply types every operation handler works with, and the
// Router that wraps handlers with authentication, organization scoping, the
// provisioning window, JSON parsing, CORS and the response envelope.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/api.h"
#include "api/api_error.h"
#include "api/calendar.h"
#include "core/rsa_key.h"
#include "db/connection_pool.h"

namespace ledgora::api {

struct Caller {
  std::string user_id;
  std::string org_id;
  std::string role;
  bool admin() const { return role == "org:admin"; }
};

struct Request {
  const httplib::Request& http;
  Caller caller;
  db::Database& db;
  nlohmann::json body;  // {} when the request has none

  // Query value; nullopt when missing or empty.
  std::optional<std::string> query(const std::string& key) const;
  // The n-th capture of the route pattern parsed as an id, else INVALID_ID.
  Outcome<int64_t> path_id(size_t n = 1) const;
  // The If-Match version: nullopt when absent or "*"; malformed → refused.
  Outcome<std::optional<int64_t>> if_match() const;
};

struct Reply {
  int status = 200;
  nlohmann::json data;
  std::optional<int64_t> etag;  // the record's version
  // Pre-written JSON text of `data`, used instead of it when set.
  std::optional<std::string> raw_data;
  static Reply no_content() { return Reply{204, nullptr, std::nullopt}; }
};

using Handler = std::function<Outcome<Reply>(Request&)>;

enum class Access {
  kPublic,  // no token (the desktop ticket exchange)
  kMember,  // any member of the token's active organization
  kAdmin,   // org:admin of that organization
};

struct ApiState {
  ApiContext context;
  server::RsaKey public_key;
  db::ConnectionPool pool;
  std::shared_ptr<void> keep_alive;  // the Router whose handlers use this state
  ApiState(ApiContext c, server::RsaKey key)
      : context(std::move(c)), public_key(std::move(key)), pool(context.database_path) {}
};

class Router {
 public:
  Router(httplib::Server& server, std::shared_ptr<ApiState> state)
      : server_(server), state_(std::move(state)) {}

  void get(const std::string& pattern, Handler h, Access a = Access::kMember);
  void post(const std::string& pattern, Handler h, Access a = Access::kMember);
  void put(const std::string& pattern, Handler h, Access a = Access::kMember);
  void del(const std::string& pattern, Handler h, Access a = Access::kMember);

  // CORS for allowed origins, preflight answers and the envelope for unknown paths.
  void install_common_handlers();

 private:
  httplib::Server::Handler wrap(Handler h, Access a);
  Outcome<Caller> authenticate(const httplib::Request& req, db::Database& db, Access a);

  httplib::Server& server_;
  std::shared_ptr<ApiState> state_;
};

struct PageQuery {
  int64_t page = 0;
  int64_t size = 20;
  int64_t offset() const { return page * size; }
};
// Reads `page` (0-based, default 0) and `size` (1..500, default
// `default_size`); malformed values are refused with VALIDATION_FAILED.
Outcome<PageQuery> read_page(const Request& request, int64_t default_size);
// The page envelope {items, page, size, totalItems, totalPages}.
nlohmann::json page_json(nlohmann::json items, const PageQuery& page, int64_t total);

// Reads optional `from` / `to` days; refuses malformed days and from > to.
struct DayRange {
  std::optional<Day> from, to;
};
Outcome<DayRange> read_day_range(const Request& request);

// Writes the envelope for a reply or a refusal.
void write_reply(httplib::Response& res, const Reply& reply, const std::string& request_id);
void write_error(httplib::Response& res, const ApiError& error, const std::string& request_id);

}  // namespace ledgora::api
