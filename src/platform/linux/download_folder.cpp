#include "platform/linux/download_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/download_name.h"

namespace ledgora::platform::gtk {
namespace {

constexpr unsigned kMaxAlternatives = 999;

Error errno_error(const std::filesystem::path& path, int err) {
  return make_error(path.string() + ": " + std::strerror(err), err);
}

}  // namespace

Result<std::filesystem::path> ensure_download_folder() {
  // GLib knows the folder only from user-dirs.dirs; without one it has none,
  // and the conventional folder is what the user's file manager shows.
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::filesystem::path folder = special != nullptr && *special != '\0'
                                     ? std::filesystem::path(special)
                                     : std::filesystem::path(g_get_home_dir()) / "Downloads";
  // Fails with ENOTDIR when a file holds the name.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) return errno_error(folder, errno);
  return folder;
}

Result<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                    std::string_view name) {
  for (unsigned n = 0; n <= kMaxAlternatives; ++n) {
    std::filesystem::path candidate = folder / numbered_download_name(name, n);
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return candidate;
    }
    if (errno != EEXIST) return errno_error(candidate, errno);
  }
  return make_error(folder.string() + ": no free name for " + std::string(name), EEXIST);
}

}  // namespace ledgora::platform::gtk
