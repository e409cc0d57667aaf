// Publishing a release into an update feed folder: the archive (.tar.gz
// holding the program), its minisign signature and latest.json.
#pragma once

#include <filesystem>
#include <string>

#include "ledgora/result.h"
#include "sign_update/minisign_signer.h"

namespace sign_update {

struct Release {
  std::filesystem::path program;  // the binary; archived under its file name
  std::string version;
  std::string notes;
  std::string pub_date;        // RFC 3339; empty: now
  std::string base_url;        // https URL of the feed folder, e.g. https://host/desktop
  std::string platform;        // e.g. linux-x86_64
  std::filesystem::path feed;  // folder the update server serves
};

// Writes <feed>/<program>-<version>-<platform>.tar.gz, the same with .minisig,
// and <feed>/latest.json, replacing an older latest.json. The archive and the
// signature are written before latest.json names them.
ledgora::Status publish_release(const Release& release, const SecretKey& key);

// Reads a whole file; the error names the path.
ledgora::Result<std::string> read_file(const std::filesystem::path& path);
// Writes a whole file atomically (temporary file, rename) with `mode`.
ledgora::Status write_file(const std::filesystem::path& path, const std::string& content,
                           unsigned mode = 0644);

}  // namespace sign_update
