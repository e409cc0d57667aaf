// Linux installation of an update. The update archive is the user-local
// archive of a release: one top folder holding bin/, lib/ledgora/ (the
// program folder) and share/. An update replaces the installed program
// folder <prefix>/lib/ledgora as a whole: the new folder is unpacked beside
// it (lib/.ledgora.new-XXXXXX, same file system), flushed to disk and
// exchanged with the installed one in one rename; the old folder stays as
// lib/ledgora.old until the new program has started and calls
// remove_previous(). Files under share/ are refreshed (each replaced
// atomically) before the exchange. Not thread-safe; one install at a time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "updater/installer.h"

namespace ledgora::platform {

enum class InstallKind {
  kUserLocal,       // <prefix>/lib/ledgora, writable by the running user: updated here
  kPackageManaged,  // under /usr, or not writable by the user: the system updates it
  kNotInstalled,    // not a program folder (e.g. a build tree): never replaced
};

// How the program folder `program_dir` was installed, from its place and the
// running user's rights (checked with access(2)).
InstallKind install_kind(const std::filesystem::path& program_dir);

class ArchiveInstaller final : public updater::Installer {
 public:
  // `program_dir` is the installed program folder; `program_name` the file
  // name of the program in it, which the archive must hold.
  ArchiveInstaller(std::filesystem::path program_dir, std::string program_name)
      : dir_(std::move(program_dir)), program_name_(std::move(program_name)) {}

  // The running program's folder, also after an earlier update replaced it.
  static Result<ArchiveInstaller> for_running_program();

  // Fails without touching anything unless the folder is a user-local install.
  Status install(std::string_view archive) override;

  // Removes the folder an earlier install left as lib/ledgora.old, if any.
  Status remove_previous() const;

  InstallKind kind() const { return install_kind(dir_); }
  const std::filesystem::path& program_dir() const { return dir_; }
  const std::string& program_name() const { return program_name_; }
  std::filesystem::path previous_dir() const { return dir_.string() + ".old"; }

 private:
  std::filesystem::path dir_;
  std::string program_name_;
};

}  // namespace ledgora::platform
