// Test helper: captures the stack's log lines while it lives.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"

namespace ledgora::server {

// Captures the log for one test and gives it back line by line as JSON.
class CapturedLog {
 public:
  CapturedLog() : previous_(&set_log_stream(stream_)) {}
  ~CapturedLog() { set_log_stream(*previous_); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(stream_.str());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

 private:
  std::ostringstream stream_;
  std::ostream* previous_;
};

}  // namespace ledgora::server
