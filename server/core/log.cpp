/*
 * Writes log entries as single lines of JSON to one shared stream. log_line() builds the text
 * first and holds the mutex only while writing. A RequestLogScope puts its id in a thread-local
 * that log_line() reads, and restores the previous id when it ends, so nested scopes must end in
 * reverse order.
 */
#include "core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <utility>

namespace ledgora::server {
namespace {

std::mutex log_mutex;
std::ostream* log_stream = &std::cerr;
thread_local std::string current_request_id;

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarn:
      return "warn";
    case LogLevel::kError:
      return "error";
  }
  return "error";
}

std::string iso_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // The date part has 19 characters, so n is 19 and this overwrites its terminator; 7 ms becomes
  // ".007Z".
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace

void log_line(LogLevel level, std::string_view component, nlohmann::json fields) {
  nlohmann::json line = {
      {"ts", iso_now()}, {"level", level_name(level)}, {"component", std::string(component)}};
  if (!current_request_id.empty()) line["requestId"] = current_request_id;
  if (fields.is_object()) {
    // A caller's field replaces a standard one of the same name, requestId included.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  }
  // Invalid UTF-8 from a request (a path, an error text) must not throw here.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(log_mutex);
  *log_stream << text << std::endl;
}

RequestLogScope::RequestLogScope(std::string request_id)
    : previous_(std::exchange(current_request_id, std::move(request_id))) {}

RequestLogScope::~RequestLogScope() { current_request_id = std::move(previous_); }

std::ostream& set_log_stream(std::ostream& stream) {
  std::lock_guard lock(log_mutex);
  // The stream is not owned and must outlive its use as the sink.
  return *std::exchange(log_stream, &stream);
}

}  // namespace ledgora::server
