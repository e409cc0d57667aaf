/*
 * Brings up the local server: it opens the data directory, migrates the database, then wires four
 * listeners to their routes and starts them. Routes are mounted before their listener serves, so
 * no request meets a half-built router. The auth and API parts meet here through callbacks: the
 * API is handed functions that look up creation times and exchange desktop codes. A failure at any
 * stage is returned to the caller, and destroying the partly built stack stops whatever was
 * already running.
 */
#include "local_stack.h"

#include <nlohmann/json.hpp>

#include "api/api.h"
#include "auth/desktop_code.h"
#include "auth/fapi.h"
#include "auth/schema.h"
#include "updates/update_feed.h"
#include "web/authorize_page.h"

namespace ledgora::server {
namespace {

// Creation time in seconds of a row of `table` (users or organizations).
Result<std::optional<int64_t>> created_at_seconds(db::Database& db, const char* table,
                                                  const std::string& id) {
  // A table name cannot be a bound parameter, so it is joined into the SQL. Callers must pass a
  // fixed name, as the two lambdas below do; the id is bound.
  auto st = db.prepare(std::string("SELECT created_at FROM ") + table + " WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, id);
  auto row = st->step();
  if (!row) return row.error();
  // An unknown id is not an error: the caller gets an empty optional.
  if (!row.value()) return std::optional<int64_t>();
  // The column holds milliseconds, so 1700000000999 becomes 1700000000; the division drops the
  // rest.
  return std::optional<int64_t>(st->get_int64(0) / 1000);
}

}  // namespace

Result<DataDir> prepare_data(const StackOptions& options) {
  auto data = DataDir::open(options.data_dir, options.ca_file);
  if (!data) return data.error();
  // This connection serves the migrations only and closes on return. Callers open their own on a
  // schema that is already up to date.
  auto db = db::Database::open(data->database_path());
  if (!db) return db.error();
  db::Migrations migrations;
  auth::register_auth_schema(migrations);
  api::register_api_schema(migrations);
  if (auto st = migrations.apply(db.value()); !st) return st.error();
  return data;
}

Result<std::unique_ptr<LocalStack>> LocalStack::start(const StackOptions& options) {
  auto data = prepare_data(options);
  if (!data) return data.error();
  // The constructor is private, so std::make_unique cannot reach it. If open() fails below, the
  // unique_ptr destroys the stack, which stops any listener already started.
  std::unique_ptr<LocalStack> stack(new LocalStack(std::move(data.value())));
  if (auto st = stack->open(options); !st) return st.error();
  return stack;
}

Status LocalStack::open(const StackOptions& options) {
  pool_ = std::make_unique<db::ConnectionPool>(data_.database_path());

  // auth (TLS): bind first, the port goes into image addresses and `iss`.
  auto auth = Listener::tls({.name = "auth", .max_body_bytes = 11 * 1024 * 1024},
                            data_.tls_certificate_path(), data_.tls_key_path());
  if (!auth) return auth.error();
  auth_ = std::move(auth.value());
  // With port 0 the system picks the port, and port() is needed for base_url before the routes are
  // mounted. Serving waits until the end of this method.
  if (auto st = auth_->bind(options.auth_port); !st) return st;
  auth_context_.pool = pool_.get();
  // Points into data_, a member declared before the listeners and so destroyed after them.
  auth_context_.signing_key = &data_.signing_key();
  auth_context_.settings = options.auth;
  auth_context_.outbox_path = data_.outbox_path();
  auth_context_.base_url = "https://127.0.0.1:" + std::to_string(auth_->port());
  auth_router_ = auth::mount_auth(auth_->server(), auth_context_);

  web_ = std::make_unique<Listener>(ListenerOptions{.name = "web", .max_body_bytes = 64 * 1024});
  web::mount_web(web_->server(), *pool_);

  api_ = std::make_unique<Listener>(ListenerOptions{.name = "api"});
  api::ApiContext api_context;
  api_context.database_path = data_.database_path();
  auto public_pem = data_.signing_key().public_pem();
  if (!public_pem) return public_pem.error();
  api_context.jwt_public_key_pem = public_pem.value();
  api_context.user_created_at = [](db::Database& db, const std::string& id) {
    return created_at_seconds(db, "users", id);
  };
  api_context.organization_created_at = [](db::Database& db, const std::string& id) {
    return created_at_seconds(db, "organizations", id);
  };
  api_context.exchange_desktop_code =
      [](db::Database& db, const std::string& code,
         const std::string& verifier) -> Result<api::DesktopTicket> {
    // Passes the ticket and organization on in the API's own type; an error goes through
    // unchanged.
    auto t = auth::exchange_desktop_code(db, code, verifier);
    if (!t) return t.error();
    return api::DesktopTicket{t->ticket, t->organization_id};
  };
  if (auto st = api::mount_api(api_->server(), api_context); !st) return st;

  auto updates = Listener::tls({.name = "updates", .max_body_bytes = 4 * 1024},
                               data_.tls_certificate_path(), data_.tls_key_path());
  if (!updates) return updates.error();
  updates_ = std::move(updates.value());
  updates::mount_updates(updates_->server(), data_.updates_path());

  // auth is already bound, so it only needs to serve; the other three are given their ports here.
  // If one fails, those before it are running and are stopped by the destructor.
  if (auto st = auth_->serve(); !st) return st;
  if (auto st = web_->start(options.web_port); !st) return st;
  if (auto st = api_->start(options.api_port); !st) return st;
  return updates_->start(options.updates_port);
}

LocalStack::~LocalStack() { stop(); }

// Also runs from the destructor, possibly after an open() that returned early, so listeners not
// yet created are skipped.
void LocalStack::stop() {
  for (auto* l : {&web_, &api_, &auth_, &updates_})
    if (*l) (*l)->stop();
}

// Call only after a successful start(): the port getters dereference the listeners. The ports are
// the ones in use, even where 0 was asked for.
std::string LocalStack::ready_line() const {
  return nlohmann::json({{"event", "ready"},
                         {"api", api_port()},
                         {"auth", auth_port()},
                         {"web", web_port()},
                         {"updates", updates_port()},
                         {"data", data_.path()}})
      .dump();
}

}  // namespace ledgora::server
