#include "platform/linux/archive_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "auth_callback/unique_fd.h"
#include "platform/system.h"
#include "updater/tar_gz_archive.h"
#include "updater/updater.h"

namespace ledgora::platform {
namespace {

Error os_error(const std::string& what, int err) {
  return make_error("failed to install the update: " + what + ": " + std::strerror(err), err);
}

Status write_all(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error("writing " + path, errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

Result<ArchiveInstaller> ArchiveInstaller::for_running_program() {
  auto program = running_program_path();
  if (!program) return os_error("locating the program", program.error().code);
  return ArchiveInstaller(std::move(*program));
}

Status ArchiveInstaller::install(std::string_view archive) {
  const std::string name = target_.filename().string();
  auto program = updater::extract_file(archive, name, updater::kMaxArchiveBytes);
  if (!program) return program.error();
  if (program->empty()) return make_error("failed to install the update: the program is empty");

  struct stat installed {};
  if (::stat(target_.c_str(), &installed) != 0)
    return os_error("reading " + target_.string(), errno);

  // Beside the target, so the rename stays on one file system.
  std::string temp = (target_.parent_path() / ("." + name + ".update-XXXXXX")).string();
  auth_callback::UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return os_error("creating a file in " + target_.parent_path().string(), errno);
  auto fail = [&](Error error) -> Status {
    ::unlink(temp.c_str());
    return error;
  };
  if (auto st = write_all(fd.get(), *program, temp); !st) return fail(st.error());
  if (::fchmod(fd.get(), installed.st_mode & 07777) != 0) return fail(os_error("chmod", errno));
  if (::fsync(fd.get()) != 0) return fail(os_error("flushing " + temp, errno));
  if (::close(fd.release()) != 0) return fail(os_error("closing " + temp, errno));
  if (::rename(temp.c_str(), target_.c_str()) != 0) {
    return fail(os_error("replacing " + target_.string(), errno));
  }
  // Make the rename itself durable.
  auth_callback::UniqueFd dir(
      ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
  return {};
}

}  // namespace ledgora::platform
