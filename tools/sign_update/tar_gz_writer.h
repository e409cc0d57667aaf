// Writing a gzip-compressed ustar archive in memory, for release archives and
// for tests that need hand-made (also hostile) archives. Thread-safe.
#pragma once

#include <string>
#include <vector>

#include "ledgora/result.h"

namespace sign_update {

struct TarEntry {
  std::string path;  // written as given (no checks), at most 100 bytes
  std::string content;
  unsigned mode = 0644;
  char type = '0';  // '0' file, '5' folder, '2' symbolic link (content = target)
};

ledgora::Result<std::string> write_tar_gz(const std::vector<TarEntry>& entries);

}  // namespace sign_update
