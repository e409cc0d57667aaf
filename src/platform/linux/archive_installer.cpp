/*
 * Replaces an installed program folder with the contents of an update archive. install() refuses
 * unsuitable folders, reads the archive into memory, sorts its entries with layout_of() and checks
 * that the program is among them before it writes to disk. It then fills a staging folder,
 * refreshes share/, clears the leftover of an earlier update and lets swap_in() trade the two
 * folders. Staging sits beside the installed folder because the swap relies on renames, which
 * cannot cross file systems. Errors come back as Status or Result values, and until the swap
 * succeeds the staging folder is removed on failure.
 */
#include "platform/linux/archive_installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "auth_callback/unique_fd.h"
#include "platform/system.h"
#include "updater/tar_gz_archive.h"
#include "updater/updater.h"

namespace ledgora::platform {
namespace {

namespace fs = std::filesystem;
using auth_callback::UniqueFd;

Error failure(const std::string& what) {
  return make_error("failed to install the update: " + what);
}

// `err` goes into the text and is also kept as the error's code. Pass a saved errno when another
// system call ran in between.
Error os_error(const std::string& what, int err) {
  return make_error("failed to install the update: " + what + ": " + std::strerror(err), err);
}

Status write_all(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // A signal arrived before any byte was written, so the same data is tried again.
      if (errno == EINTR) continue;
      return os_error("writing " + path, errno);
    }
    // write() may take less than it was offered: with 10 bytes left and n = 4, the next round
    // sends the last 6.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// A new file with `content`, flushed to disk; never follows or replaces.
Status write_new_file(const fs::path& path, std::string_view content, unsigned mode) {
  // O_EXCL turns any existing name, even a dangling link, into EEXIST. Mode 0600 keeps the file
  // private while it is being filled.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return os_error("creating " + path.string(), errno);
  if (auto st = write_all(fd.get(), content, path.string()); !st) return st;
  // Unlike the mode given to open(), this one is not reduced by the umask. The mask drops setuid,
  // setgid and sticky bits, so 04755 becomes 0755.
  if (::fchmod(fd.get(), mode & 0777) != 0) return os_error("chmod " + path.string(), errno);
  // The content must be on disk before a rename gives it its final name, or a crash could leave
  // that name on an incomplete file.
  if (::fsync(fd.get()) != 0) return os_error("flushing " + path.string(), errno);
  // release() hands the descriptor over so that it is not closed twice, and closing it here lets a
  // late write error be reported.
  if (::close(fd.release()) != 0) return os_error("closing " + path.string(), errno);
  return {};
}

// Flushes the names in a folder, such as a rename just made. It is best effort: errors are
// dropped.
void sync_folder(const fs::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// The archive's entries by where they go: the program folder and share/.
struct Layout {
  std::vector<updater::ArchiveEntry> program;  // paths relative to lib/ledgora/
  std::vector<updater::ArchiveEntry> share;    // paths relative to share/
};

// Splits the archive under its one top folder; bin/ is left out (its link
// into lib/ledgora stays valid) and so is anything else.
Result<Layout> layout_of(std::vector<updater::ArchiveEntry> entries) {
  Layout layout;
  std::string top;
  for (auto& entry : entries) {
    std::string_view path = entry.path;
    while (path.starts_with("./")) path.remove_prefix(2);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // The first entry names the top folder and all later ones must match it.
    if (top.empty()) top = first;
    if (first != top || slash == std::string_view::npos) {
      if (first == top && entry.type == '5') continue;  // the top folder itself
      return failure("the archive is not one program folder (" + entry.path + ")");
    }
    // "./top/lib/ledgora/data/" has `first` = "top" and `rest` = "lib/ledgora/data", and is stored
    // as "data". The entry for lib/ledgora/ itself loses its slash here, so it matches no prefix
    // and is dropped.
    std::string_view rest = path.substr(slash + 1);
    while (rest.ends_with('/')) rest.remove_suffix(1);
    for (auto [prefix, into] : {std::pair{std::string_view("lib/ledgora/"), &layout.program},
                                std::pair{std::string_view("share/"), &layout.share}}) {
      if (rest.starts_with(prefix) && rest.size() > prefix.size()) {
        // `rest` is a view into entry.path, so it must not be read after this assignment; the
        // break below keeps the second prefix from being tried on it.
        entry.path = std::string(rest.substr(prefix.size()));
        into->push_back(std::move(entry));
        break;
      }
    }
  }
  return layout;
}

// Writes the program folder's entries into `dir`.
Status unpack_program(const std::vector<updater::ArchiveEntry>& entries, const fs::path& dir) {
  for (const auto& entry : entries) {
    const fs::path path = dir / entry.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);  // archives may leave folders out
    if (ec) return failure("creating " + path.parent_path().string() + ": " + ec.message());
    if (entry.type == '5') {
      // EEXIST is fine: a file listed earlier may already have caused its folder to be created.
      if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return os_error("creating " + path.string(), errno);
    } else if (entry.type == '2') {
      // A link must stay inside the folder: relative, without "..".
      if (!updater::is_contained_path(entry.link))
        return failure("the archive links " + entry.path + " outside the program folder");
      if (::symlink(entry.link.c_str(), path.c_str()) != 0)
        return os_error("creating " + path.string(), errno);
    } else if (auto st = write_new_file(path, entry.content, entry.mode); !st) {
      return st;
    }
  }
  return {};
}

// Replaces each file of share/ atomically (a temporary file renamed over it).
Status refresh_share(const std::vector<updater::ArchiveEntry>& entries, const fs::path& share) {
  for (const auto& entry : entries) {
    // Folders are made on demand from the files' paths, and links under share/ are skipped.
    if (entry.type != '0') continue;
    const fs::path path = share / entry.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failure("creating " + path.parent_path().string() + ": " + ec.message());
    // Kept in the target's folder so that the rename stays on one file system. A leftover from an
    // interrupted run is unlinked first, since write_new_file() refuses existing names.
    const fs::path temp = path.string() + ".update-new";
    ::unlink(temp.c_str());
    if (auto st = write_new_file(temp, entry.content, entry.mode); !st) return st;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      // Saved because unlink() can change errno.
      const int err = errno;
      ::unlink(temp.c_str());
      return os_error("replacing " + path.string(), err);
    }
  }
  return {};
}

// Puts `fresh` at `installed` and the installed folder at `previous`. One
// atomic exchange where the file system has it; else two renames, undone
// when the second fails.
Status swap_in(const fs::path& fresh, const fs::path& installed, const fs::path& previous) {
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, installed.c_str(), RENAME_EXCHANGE) == 0) {
    // After the exchange `fresh` names the old program. A failure is only logged, because an error
    // would make install() delete that folder although the new program is already in place.
    if (::rename(fresh.c_str(), previous.c_str()) != 0) {
      log_warning("the replaced program stays in " + fresh.string() + ": " + std::strerror(errno));
    }
    return {};
  }
  // EINVAL means the file system lacks the exchange, ENOSYS that the kernel lacks the call. Any
  // other error ends the attempt with nothing moved.
  if (errno != EINVAL && errno != ENOSYS) return os_error("replacing " + installed.string(), errno);
  if (::rename(installed.c_str(), previous.c_str()) != 0)
    return os_error("moving " + installed.string() + " aside", errno);
  if (::rename(fresh.c_str(), installed.c_str()) != 0) {
    const int err = errno;
    ::rename(previous.c_str(), installed.c_str());
    return os_error("replacing " + installed.string(), err);
  }
  return {};
}

bool writable(const fs::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }

}  // namespace

InstallKind install_kind(const fs::path& program_dir) {
  // Works on the text alone: "/usr/lib/x/../ledgora" becomes "/usr/lib/ledgora" without looking at
  // the disk.
  fs::path dir = program_dir.lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // "…/ledgora/"
  const std::string text = dir.string();
  // The slash in "/usr/" keeps a name like "/usrdata" from matching. The parent must be writable
  // too, because install() creates and renames folders there. This test precedes the one on names,
  // so a read-only build tree counts as package managed.
  if (text == "/usr" || text.starts_with("/usr/") || !writable(dir) ||
      !writable(dir.parent_path())) {
    return InstallKind::kPackageManaged;
  }
  if (dir.filename() != "ledgora" || dir.parent_path().filename() != "lib")
    return InstallKind::kNotInstalled;
  return InstallKind::kUserLocal;
}

Result<ArchiveInstaller> ArchiveInstaller::for_running_program() {
  auto program = running_program_path();
  if (!program) return os_error("locating the program", program.error().code);
  return ArchiveInstaller(program->parent_path(), program->filename().string());
}

Status ArchiveInstaller::install(std::string_view archive) {
  switch (kind()) {
    case InstallKind::kUserLocal:
      break;
    case InstallKind::kPackageManaged:
      return failure(dir_.string() + " is updated by the system's package manager");
    case InstallKind::kNotInstalled:
      return failure(dir_.string() + " is not an installed program folder (<prefix>/lib/ledgora)");
  }
  auto entries = updater::read_tar_gz(archive, updater::kMaxArchiveBytes);
  if (!entries) return entries.error();
  auto layout = layout_of(std::move(*entries));
  if (!layout) return layout.error();
  // A link, a folder or an empty file under the program's name does not count.
  const bool has_program = std::any_of(
      layout->program.begin(), layout->program.end(), [&](const updater::ArchiveEntry& e) {
        return e.type == '0' && e.path == program_name_ && !e.content.empty();
      });
  if (!has_program) return failure("the archive does not hold lib/ledgora/" + program_name_);

  struct stat installed {};
  if (::stat(dir_.c_str(), &installed) != 0) return os_error("reading " + dir_.string(), errno);
  const fs::path lib = dir_.parent_path();
  // A string rather than a path, because mkdtemp() writes the chosen letters over the X's in
  // place.
  std::string staging = (lib / ".ledgora.new-XXXXXX").string();
  if (::mkdtemp(staging.data()) == nullptr)
    return os_error("creating a folder in " + lib.string(), errno);
  auto fail = [&](Error error) -> Status {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return error;
  };
  if (auto st = unpack_program(layout->program, staging); !st) return fail(st.error());
  // mkdtemp() creates the folder with 0700, so it takes over the installed folder's mode.
  if (::chmod(staging.c_str(), installed.st_mode & 07777) != 0)
    return fail(os_error("chmod " + staging, errno));
  sync_folder(staging);
  // If this fails the old program folder stays, but share/ files already replaced keep their new
  // content.
  if (auto st = refresh_share(layout->share, lib.parent_path() / "share"); !st)
    return fail(st.error());
  // A folder left by an earlier update whose new program never started.
  if (auto st = remove_previous(); !st) return fail(st.error());
  // `previous_dir()` must be gone by now: a rename cannot replace a folder that still has content.
  if (auto st = swap_in(staging, dir_, previous_dir()); !st) return fail(st.error());
  sync_folder(lib);
  return {};
}

Status ArchiveInstaller::remove_previous() const {
  std::error_code ec;
  // A missing folder is not an error for remove_all(), so this can be called at any time.
  fs::remove_all(previous_dir(), ec);
  if (ec) return failure("removing " + previous_dir().string() + ": " + ec.message());
  return {};
}

}  // namespace ledgora::platform
