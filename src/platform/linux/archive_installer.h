// Linux installation of an update: the archive (.tar.gz) holds the program
// binary at its top level under the installed binary's file name. It is
// written to a temporary file beside the installed binary, flushed to disk,
// given the installed binary's permission bits and renamed over it, so a
// crash leaves either the old or the new program, never a mix. Not
// thread-safe; one install at a time.
#pragma once

#include <filesystem>

#include "ledgora/result.h"
#include "updater/installer.h"

namespace ledgora::platform {

class ArchiveInstaller final : public updater::Installer {
 public:
  // `target` is the installed program file to replace.
  explicit ArchiveInstaller(std::filesystem::path target) : target_(std::move(target)) {}

  // The running program's file, also after an earlier update replaced it.
  static Result<ArchiveInstaller> for_running_program();

  Status install(std::string_view archive) override;

  const std::filesystem::path& target() const { return target_; }

 private:
  std::filesystem::path target_;
};

}  // namespace ledgora::platform
