// Files of this computer's own settings (not the organization's), in the
// user's config folder. Implemented per platform (linux/config_file.cpp).
#pragma once

#include <filesystem>
#include <string_view>

namespace ledgora::platform {

// $XDG_CONFIG_HOME/ledgora/<name> on Linux; the folder may not exist yet.
std::filesystem::path user_config_file(std::string_view name);

}  // namespace ledgora::platform
