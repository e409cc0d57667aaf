// The backend API served on a loopback port over a benchmark database, as
// `ledgora-server serve` serves it, with a session token of an organization
// administrator. Not thread-safe; one per benchmark section.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "core/listener.h"
#include "ledgora/result.h"

namespace ledgora::bench {

class ServedApi {
 public:
  // Mounts the API over `database_path` and starts listening on a free port.
  static Result<std::unique_ptr<ServedApi>> start(const std::string& database_path,
                                                  const std::string& org);
  ~ServedApi();
  ServedApi(const ServedApi&) = delete;
  ServedApi& operator=(const ServedApi&) = delete;

  int port() const { return listener_.port(); }
  const httplib::Headers& auth() const { return auth_; }
  // A kept-alive client of this listener.
  std::unique_ptr<httplib::Client> client() const;

 private:
  ServedApi() : listener_({.name = "api"}) {}

  server::Listener listener_;
  httplib::Headers auth_;
};

}  // namespace ledgora::bench
