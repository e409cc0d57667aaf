// File names for downloads the page offers. The page chooses the suggested
// name, so it is outside input: it must not pick the folder, hide the file or
// carry bytes a file manager would show as garbage. Pure functions;
// thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ledgora {

// Used when nothing usable is left of the suggested name.
inline constexpr std::string_view kFallbackDownloadName = "indirilen-dosya";

// Longest name safe_download_name() returns, in bytes: under the usual
// 255-byte limit of a file name, with room for a " (999)" suffix.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;

// The suggested name made safe to create inside the download folder:
// - only its last path component ('/' and '\' both separate);
// - control characters (C0, DEL, C1) and malformed UTF-8 dropped;
// - surrounding white space and leading dots removed (no hidden files);
// - "", "." and ".." become kFallbackDownloadName;
// - cut to kMaxDownloadNameBytes on a character boundary, keeping a short
//   extension (".xlsx") when there is one.
std::string safe_download_name(std::string_view suggested);

// The n-th alternative of `name` when it is taken, as a browser numbers
// them: 0 -> "Rapor.xlsx", 1 -> "Rapor (1).xlsx", 2 -> "Rapor (2).xlsx".
// The number goes before the last extension; a name without one gets it
// at the end ("Rapor (1)").
std::string numbered_download_name(std::string_view name, unsigned n);

}  // namespace ledgora
