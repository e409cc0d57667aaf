// The local stack's log: one JSON object per line on stderr, each with a
// `level`, so a log reader can filter and a request id a user reports finds
// its lines. Lines from concurrent requests never interleave.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace ledgora::server {

enum class LogLevel { kInfo, kWarn, kError };

// Writes {"ts", "level", "component", ...fields} and, while this thread serves
// a request inside a RequestLogScope, its "requestId".
void log_line(LogLevel level, std::string_view component, nlohmann::json fields = {});

// Marks the request this thread is serving, for the lines logged meanwhile.
class RequestLogScope {
 public:
  explicit RequestLogScope(std::string request_id);
  ~RequestLogScope();
  RequestLogScope(const RequestLogScope&) = delete;
  RequestLogScope& operator=(const RequestLogScope&) = delete;

 private:
  std::string previous_;
};

// Where lines go (stderr unless a test captures them); returns the old sink.
std::ostream& set_log_stream(std::ostream& stream);

}  // namespace ledgora::server
