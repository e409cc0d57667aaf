// ApiError: a refusal of the backend API as the client sees it (HTTP status,
// error key, English message, field details), and Outcome<T>, the value-or-
// refusal that every operation of this module returns. Storage failures are
// turned into INTERNAL_ERROR here, in one place (internal()).
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::api {

struct FieldError {
  std::string field;
  std::string message;
};

struct ApiError {
  int status = 500;
  std::string key;
  std::string message;
  std::vector<FieldError> details;

  static ApiError validation(std::vector<FieldError> details);
  static ApiError bad_request(std::string message);
  static ApiError unauthorized(std::string message);
  static ApiError not_found(std::string key, std::string message);
  static ApiError invalid_id();
  static ApiError precondition_failed();
  // A refusal with one field detail (e.g. PRODUCT_HAS_NO_BASE_YIELD on yieldRate).
  static ApiError on_field(int status, std::string key, std::string message, std::string field);
  // Logs the underlying error to stderr; the client sees only INTERNAL_ERROR.
  static ApiError internal(const Error& error);
};

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(ApiError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  T* operator->() { return &value(); }
  const ApiError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, ApiError> state_;
};

struct Done {};
using Check = Outcome<Done>;
inline Check done() { return Done{}; }

// Turns a storage Result into an Outcome (INTERNAL_ERROR on failure).
template <class T>
Outcome<T> from_db(Result<T> result) {
  if (!result) return ApiError::internal(result.error());
  return std::move(result).value();
}
inline Check from_db(Status status) {
  if (!status) return ApiError::internal(status.error());
  return done();
}

}  // namespace ledgora::api

// Early return of a refusal: `LEDGORA_TRY(auto x, expr)` binds the value,
// `LEDGORA_CHECK(expr)` only checks. Works with Outcome and Result alike.
#define LEDGORA_CONCAT_INNER(a, b) a##b
#define LEDGORA_CONCAT(a, b) LEDGORA_CONCAT_INNER(a, b)
#define LEDGORA_TRY(decl, expr)                                             \
  auto LEDGORA_CONCAT(ledgora_try_, __LINE__) = ::ledgora::api::lift(expr); \
  if (!LEDGORA_CONCAT(ledgora_try_, __LINE__))                              \
    return LEDGORA_CONCAT(ledgora_try_, __LINE__).error();                  \
  decl = std::move(LEDGORA_CONCAT(ledgora_try_, __LINE__)).value()
#define LEDGORA_CHECK(expr)                             \
  do {                                                  \
    auto ledgora_check_ = ::ledgora::api::lift(expr);   \
    if (!ledgora_check_) return ledgora_check_.error(); \
  } while (0)

namespace ledgora::api {
template <class T>
Outcome<T> lift(Outcome<T> o) {
  return o;
}
template <class T>
Outcome<T> lift(Result<T> r) {
  return from_db(std::move(r));
}
inline Check lift(Status s) { return from_db(std::move(s)); }
}  // namespace ledgora::api
