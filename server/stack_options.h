// Command line of ledgora-server:
//   ledgora-server serve [--data DIR] [--api-port N] [--auth-port N] [--web-port N]
//                        [--updates-port N] [--password-min-length N] [--google]
//                        [--usernames] [--reverification-max-age SECONDS]
//   ledgora-server seed [--demo] [--demo-password TEXT] [--data DIR]
//   ledgora-server reset [--data DIR]
// Ports default to the build settings; 0 picks a free port (tests).
#pragma once

#include <string>
#include <vector>

#include "auth/auth_context.h"
#include "ledgora/result.h"

namespace ledgora::server {

struct StackOptions {
  std::string command;  // serve, seed, reset
  std::string data_dir;
  std::string ca_file;
  int api_port = 0;
  int auth_port = 0;
  int web_port = 0;
  int updates_port = 0;
  bool demo = false;
  std::string demo_password;
  auth::AuthSettings auth;
};

// Defaults from the build settings, then the arguments (argv[0] excluded).
Result<StackOptions> parse_stack_options(const std::vector<std::string>& args);

std::string usage();

}  // namespace ledgora::server
