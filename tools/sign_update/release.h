// Publishing a release into an update feed folder: the release's user-local
// archive (the one users unpack into ~/.local), its minisign signature and
// latest.json.
#pragma once

#include <filesystem>
#include <string>

#include "ledgora/result.h"
#include "sign_update/minisign_signer.h"

namespace sign_update {

struct Release {
  std::filesystem::path archive;  // ledgora-<version>-<platform>.tar.gz
  std::string version;
  std::string notes;
  std::string pub_date;        // RFC 3339; empty: now
  std::string base_url;        // https URL of the feed folder, e.g. https://host/desktop
  std::string platform;        // e.g. linux-x86_64
  std::filesystem::path feed;  // folder the update server serves
};

// Copies the archive to <feed>/ledgora-<version>-<platform>.tar.gz, writes
// the same with .minisig, and <feed>/latest.json, replacing an older
// latest.json. The archive and the signature are written before latest.json
// names them. Refuses a version that check_version() refuses and an archive
// that is not this release's user-local layout: one top folder
// ledgora-<version>-<platform>/ with the program in lib/ledgora/.
ledgora::Status publish_release(const Release& release, const SecretKey& key);

// A semantic version (MAJOR.MINOR.PATCH with an optional -PRE-RELEASE) without
// build metadata: a "+" has no place in the feed's file names.
ledgora::Status check_version(std::string_view version);

// Reads a whole file; the error names the path.
ledgora::Result<std::string> read_file(const std::filesystem::path& path);

enum class Existing { kReplace, kRefuse };
// Writes a whole file atomically with `mode`: the content goes to a new
// temporary file created with O_EXCL and mode 0600, which then gets `mode`
// and takes the path's place (kReplace) or takes it only when nothing is there
// (kRefuse: fails naming the path). Secret content is never readable by others.
ledgora::Status write_file(const std::filesystem::path& path, const std::string& content,
                           unsigned mode = 0644, Existing existing = Existing::kReplace);

}  // namespace sign_update
