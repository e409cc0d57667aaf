// Where downloads the page offers are saved, and the reservation of a name
// there that no other file has. Main thread or any thread (no shared state).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace ledgora::platform::gtk {

// The user's download folder: the XDG "download" directory when the user has
// one (user-dirs.dirs), else $HOME/Downloads. Created (0755) when missing.
// Fails when it cannot be created or is not a directory.
Result<std::filesystem::path> ensure_download_folder();

// A new, empty file in `folder` under `name` or, when that is taken, the
// first free "name (1).ext", "name (2).ext", ... (up to 999). Created with
// O_EXCL, so a name is never taken twice, even by downloads running at the
// same time; the caller owns the file and removes it if the download fails.
// `name` must already be a safe single component (see lib/download_name.h).
Result<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                    std::string_view name);

}  // namespace ledgora::platform::gtk
