// Replacing the installed program with the one in a verified update archive.
// Implemented per platform (platform/linux/archive_installer.h).
#pragma once

#include <string_view>

#include "ledgora/result.h"

namespace updater {

class Installer {
 public:
  virtual ~Installer() = default;
  // `archive` has passed signature verification. Either the new program is
  // in place afterwards, or the installed one is unchanged and an error
  // says why. Not for concurrent use.
  virtual ledgora::Status install(std::string_view archive) = 0;
};

}  // namespace updater
