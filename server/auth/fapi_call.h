// One Frontend-API request as the handlers see it, and what they answer.
//
// The client is identified only by the token in the `authorization` header of
// native requests (`_is_native=1`); cookies are never read. Parameters come
// form-encoded (snake_case); PATCH/PUT/DELETE may arrive as POST with
// `?_method=`. Answers are wrapped as {response, client} unless bare.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "auth_context.h"
#include "db/database.h"

namespace ledgora::auth {

struct ServiceError {
  int status = 400;
  std::string code;
  std::string message;
  std::string param;  // meta.param_name when set
  nlohmann::json meta = nlohmann::json::object();
};

ServiceError param_error(const std::string& code, const std::string& param,
                         const std::string& message, int status = 422);
ServiceError not_found(const std::string& what = "resource");
ServiceError unauthenticated();
// 403 authorization_invalid: signed in, but not allowed this operation.
// (The service's not_allowed_access is about sign-up, and the UI words it so.)
ServiceError forbidden(const std::string& message);
ServiceError internal_error(const std::string& detail);

class Answer {
 public:
  enum class Shape { kWrapped, kBare, kList };
  Answer(ServiceError error) : error_(std::move(error)) {}
  static Answer wrapped(nlohmann::json response) {
    return Answer(Shape::kWrapped, std::move(response));
  }
  static Answer bare(nlohmann::json body) { return Answer(Shape::kBare, std::move(body)); }
  static Answer list(nlohmann::json data, std::int64_t total) {
    return Answer(Shape::kList, {{"data", std::move(data)}, {"total_count", total}});
  }

  bool ok() const { return !error_.has_value(); }
  const ServiceError& error() const { return *error_; }
  Shape shape() const { return shape_; }
  const nlohmann::json& body() const { return body_; }

 private:
  Answer(Shape shape, nlohmann::json body) : shape_(shape), body_(std::move(body)) {}
  Shape shape_ = Shape::kBare;
  nlohmann::json body_;
  std::optional<ServiceError> error_;
};

class Call {
 public:
  Call(const httplib::Request& req, db::Database& db, const AuthContext& ctx)
      : req(req), db(db), ctx(ctx) {}

  const httplib::Request& req;
  db::Database& db;
  const AuthContext& ctx;

  // The client of this request; set by the router, replaced when a handler
  // creates one (its new token then goes back in `authorization`).
  std::optional<std::string> client_id;
  std::optional<std::string> issued_client_token;

  std::optional<std::string> param(const std::string& key) const;
  std::vector<std::string> params(const std::string& key) const;
  std::string path_param(std::size_t index) const { return req.matches[index + 1]; }
  bool flag(const std::string& key) const;
  // limit/offset of list requests, bounded to [1, 500] and >= 0.
  std::int64_t limit(std::int64_t fallback = 10) const;
  std::int64_t offset() const;
};

}  // namespace ledgora::auth
