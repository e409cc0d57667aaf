// Reading the Linux update archive: a gzip-compressed ustar archive. Pure
// functions over bytes in memory; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace updater {

struct ArchiveEntry {
  std::string path;     // as stored, prefix included
  char type = '0';      // '0' regular file, '5' directory, '2' symbolic link
  unsigned mode = 0;    // permission bits
  std::string content;  // regular files only
  std::string link;     // symbolic links only: the target as stored, unchecked
};

// Inflates and reads every entry. Refuses (and returns nothing) when an
// entry's path is absolute or has a ".." component, when an entry is a hard
// link, device, or extended header, when a header checksum is wrong, when the data
// end early, or when the inflated size passes `max_bytes`.
ledgora::Result<std::vector<ArchiveEntry>> read_tar_gz(std::string_view compressed,
                                                       std::size_t max_bytes);

// True when `path` stays inside the folder it is extracted to.
bool is_contained_path(std::string_view path);

}  // namespace updater
