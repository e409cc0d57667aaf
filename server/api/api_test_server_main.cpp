// A stand-alone backend API for tests that need a separate process (the
// durability test kills it). Usage: api_test_server DB PUBLIC_KEY_PEM PORT_FILE
// Applies the schema, listens on a free loopback port and writes the port to
// PORT_FILE once it accepts connections.
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "api/api.h"
#include "db/database.h"
#include "db/migrations.h"

int main(int argc, char** argv) {
  using namespace ledgora;
  if (argc != 4) {
    std::cerr << "usage: api_test_server DB PUBLIC_KEY_PEM PORT_FILE\n";
    return 2;
  }
  {
    auto db = db::Database::open(argv[1]);
    if (!db) return std::cerr << db.error().message << "\n", 1;
    db::Migrations migrations;
    api::register_api_schema(migrations);
    if (auto s = migrations.apply(*db); !s) return std::cerr << s.error().message << "\n", 1;
  }
  std::stringstream pem;
  pem << std::ifstream(argv[2]).rdbuf();
  api::ApiContext context;
  context.database_path = argv[1];
  context.jwt_public_key_pem = pem.str();
  context.provisioning_window = std::chrono::milliseconds(0);
  httplib::Server server;
  if (auto s = api::mount_api(server, context); !s)
    return std::cerr << s.error().message << "\n", 1;
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::thread announce([&] {
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string tmp = std::string(argv[3]) + ".tmp";
    std::ofstream(tmp) << port;
    std::rename(tmp.c_str(), argv[3]);  // the reader never sees a half-written file
  });
  server.listen_after_bind();
  announce.join();
  return 0;
}
