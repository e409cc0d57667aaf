// The permission set of the window `main`: the five own commands and the
// platform services the UI may call, each with its argument table.
#pragma once

#include "lib/permissions.h"

namespace ledgora {

// Granted only to the window `main` showing the app's own origin.
bridge::PermissionSet app_permissions();

}  // namespace ledgora
