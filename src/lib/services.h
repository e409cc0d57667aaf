// Registers the shell's platform services in the command table: URL opener,
// events, resources, process, window queries and dragging, app information.
// Which of them the UI may call is decided by the permission set, not here.
#pragma once

#include "lib/app_context.h"
#include "lib/bridge.h"
#include "lib/command_table.h"
#include "platform/shell.h"

namespace ledgora {

// `bridge`, `shell` and `identity` must outlive the table's use. The window
// services reach the main window through `shell` when they run.
void register_platform_services(CommandTable& table, Bridge& bridge, platform::Shell& shell,
                                const AppIdentity& identity);

// The process service: restart (granted) and exit (never granted).
void register_process_service(CommandTable& table);

}  // namespace ledgora
