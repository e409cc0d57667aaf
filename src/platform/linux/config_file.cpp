/*
 * Builds the path <user config dir>/ledgora/<name> through GLib, without creating any folder.
 */
#include "platform/config_file.h"

#include <glib.h>

namespace ledgora::platform {

std::filesystem::path user_config_file(std::string_view name) {
  return std::filesystem::path(g_get_user_config_dir()) / "ledgora" / name;
}

}  // namespace ledgora::platform
