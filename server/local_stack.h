// The running local stack: the data directory, the shared SQLite file and the
// four loopback listeners (api, auth over TLS, web, updates over TLS).
//
// start() opens everything and serves; stop() stops the listeners (each waits
// for its in-flight requests) and then closes the database, so a SIGTERM
// loses nothing that was answered. Not copyable; stop() is idempotent.
#pragma once

#include <memory>
#include <string>

#include "auth/auth_context.h"
#include "auth/fapi_router.h"
#include "core/data_dir.h"
#include "core/listener.h"
#include "db/connection_pool.h"
#include "ledgora/result.h"
#include "stack_options.h"

namespace ledgora::server {

// Opens the data directory and brings the database schema up to date.
Result<DataDir> prepare_data(const StackOptions& options);

class LocalStack {
 public:
  static Result<std::unique_ptr<LocalStack>> start(const StackOptions& options);
  ~LocalStack();
  LocalStack(const LocalStack&) = delete;
  LocalStack& operator=(const LocalStack&) = delete;

  void stop();
  int api_port() const { return api_->port(); }
  int auth_port() const { return auth_->port(); }
  int web_port() const { return web_->port(); }
  int updates_port() const { return updates_->port(); }
  const DataDir& data() const { return data_; }
  // One JSON line with the ports and the data directory.
  std::string ready_line() const;

 private:
  explicit LocalStack(DataDir data) : data_(std::move(data)) {}
  Status open(const StackOptions& options);

  DataDir data_;
  std::unique_ptr<db::ConnectionPool> pool_;
  auth::AuthContext auth_context_;
  std::unique_ptr<auth::FapiRouter> auth_router_;
  std::unique_ptr<Listener> api_, auth_, web_, updates_;
};

}  // namespace ledgora::server
