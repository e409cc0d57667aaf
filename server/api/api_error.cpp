/*
 * Fills in the refusals that operations return as values: each factory pairs an HTTP status with
 * an error key and a text, and sends nothing itself. internal() is the one with a side effect,
 * since it logs the real cause before dropping it from the answer.
 */
#include "api/api_error.h"

#include "core/log.h"

namespace ledgora::api {

ApiError ApiError::validation(std::vector<FieldError> details) {
  return {400, "VALIDATION_FAILED", "Validation failed", std::move(details)};
}

ApiError ApiError::bad_request(std::string message) {
  return {400, "BAD_REQUEST", std::move(message), {}};
}

ApiError ApiError::unauthorized(std::string message) {
  return {401, "UNAUTHORIZED", std::move(message), {}};
}

ApiError ApiError::not_found(std::string key, std::string message) {
  return {404, std::move(key), std::move(message), {}};
}

ApiError ApiError::invalid_id() { return {400, "INVALID_ID", "Malformed id", {}}; }

ApiError ApiError::precondition_failed() {
  return {412, "PRECONDITION_FAILED", "The record was changed since it was read", {}};
}

ApiError ApiError::on_field(int status, std::string key, std::string message, std::string field) {
  // The text serves twice, as the message and as the field's detail, so it is copied before
  // `message` is moved from.
  std::string detail = message;
  return {status, std::move(key), std::move(message), {{std::move(field), std::move(detail)}}};
}

ApiError ApiError::internal(const Error& error) {
  server::log_line(server::LogLevel::kError, "api",
                   {{"error", error.message}, {"code", error.code}});
  return {500, "INTERNAL_ERROR", "Unexpected server error", {}};
}

}  // namespace ledgora::api
