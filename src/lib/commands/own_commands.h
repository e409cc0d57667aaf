// The program's own commands. Each register_* adds its command(s) to
// the table; argument tables live in lib/app_permissions.cpp. See
// lib/command_table.h and lib/command_context.h for the handler contract.
#pragma once

#include "lib/command_table.h"

namespace ledgora::commands {

// clerk_fetch {request: FapiRequest} -> FapiResponse; async (worker thread).
void register_clerk_fetch(CommandTable& table);
// secret_get {key} -> string|null, secret_set {key, value}, secret_delete {key}; sync.
void register_secret_commands(CommandTable& table);
// auth_callback_listen {} -> port; sync, returns at once.
void register_auth_callback_listen(CommandTable& table);
// scale_ports, scale_settings_get/set, scale_open, scale_close; async.
void register_scale_commands(CommandTable& table);

inline void register_own_commands(CommandTable& table) {
  register_clerk_fetch(table);
  register_secret_commands(table);
  register_auth_callback_listen(table);
  register_scale_commands(table);
}

}  // namespace ledgora::commands
