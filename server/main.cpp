// ledgora-server: the local stack. See stack_options.h for the command line.
#include <signal.h>

#include <filesystem>
#include <iostream>

#include "api/demo_seed.h"
#include "auth/demo_seed.h"
#include "core/log.h"
#include "local_stack.h"

namespace {

using namespace ledgora;

int serve(const server::StackOptions& options) {
  // Block the stop signals before any thread starts, so only sigwait sees them.
  sigset_t stop_signals;
  // sigwait needs its signals blocked. Threads inherit the mask, so blocking them here covers
  // every thread that start() creates; otherwise SIGTERM could end the process without stop().
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a connection the client has closed then returns an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  auto stack = server::LocalStack::start(options);
  if (!stack) {
    server::log_line(server::LogLevel::kError, "server", {{"error", stack.error().message}});
    return 1;
  }
  // std::endl flushes, so a parent process reading through a pipe gets the line at once. It is
  // printed only when all listeners are up.
  std::cout << stack.value()->ready_line() << std::endl;
  int received = 0;
  // The main thread sleeps here while the listeners work. A signal that arrived during start() is
  // still pending and is picked up at once.
  sigwait(&stop_signals, &received);
  server::log_line(server::LogLevel::kInfo, "server", {{"event", "stopping"}});
  stack.value()->stop();
  return 0;
}

// Always creates or migrates the database; demo content is added only with --demo. Any failure
// goes to stderr and gives exit code 1.
int seed(const server::StackOptions& options) {
  auto data = server::prepare_data(options);
  if (!data) {
    std::cerr << "ledgora-server: " << data.error().message << std::endl;
    return 1;
  }
  if (!options.demo) {
    std::cout << "database ready in " << data->path() << std::endl;
    return 0;
  }
  auto db = db::Database::open(data->database_path());
  if (!db) {
    std::cerr << "ledgora-server: " << db.error().message << std::endl;
    return 1;
  }
  // Accounts come first, because the business data is attached to the organization and admin user
  // created here.
  auto demo = auth::seed_demo_instance(db.value(), options.demo_password);
  if (!demo) {
    std::cerr << "ledgora-server: " << demo.error().message << std::endl;
    return 1;
  }
  if (auto st = api::seed_demo_business(data->database_path(), demo->organization_id,
                                        demo->admin_user_id);
      !st) {
    std::cerr << "ledgora-server: " << st.error().message << std::endl;
    return 1;
  }
  std::cout << "demo instance seeded in " << data->path() << std::endl;
  return 0;
}

int reset(const server::StackOptions& options) {
  // The keys and the certificate stay; the data go.
  std::error_code ec;
  // The -wal and -shm files belong to the database file and have to go with it, since a leftover
  // log does not match a new database.
  for (const char* name : {"ledgora.db", "ledgora.db-wal", "ledgora.db-shm", "outbox.jsonl"})
    std::filesystem::remove(std::filesystem::path(options.data_dir) / name, ec);
  if (ec) {
    std::cerr << "ledgora-server: " << ec.message() << std::endl;
    return 1;
  }
  std::cout << "data removed from " << options.data_dir << std::endl;
  return 0;
}

}  // namespace

// Exit codes: 2 for a bad command line, 1 when a command fails, 0 on success.
int main(int argc, char** argv) {
  auto options = server::parse_stack_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << options.error().message << std::endl;
    return 2;
  }
  if (options->command == "serve") return serve(options.value());
  if (options->command == "seed") return seed(options.value());
  // The parser accepts only serve, seed and reset, so what is left here is reset.
  return reset(options.value());
}
