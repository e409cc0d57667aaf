// The updater: checks the release manifest, downloads and verifies the
// archive, and hands it to the platform's installer.
//
// Thread-safe: an Updater is immutable after construction; each call makes
// its own connections. Calls block (run them on a worker thread).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ledgora/result.h"
#include "updater/https_get.h"
#include "updater/installer.h"
#include "updater/manifest.h"

namespace updater {

struct UpdaterConfig {
  std::string endpoint;         // https URL of the manifest
  std::string public_key;       // base64 of the minisign public-key file; empty: none
  std::string platform;         // key in the manifest's `platforms`, e.g. "linux-x86_64"
  std::string current_version;  // the running program's version
  std::shared_ptr<const std::string> ca_bundle;  // see HttpsOptions
};

// An offered update: what the UI sees, and where its archive is.
struct Update {
  std::string current_version;
  Manifest manifest;
};

// An archive whose signature has been checked; only Updater makes one.
class VerifiedArchive {
 public:
  const std::string& bytes() const { return bytes_; }

 private:
  friend class Updater;
  explicit VerifiedArchive(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

class Updater {
 public:
  explicit Updater(UpdaterConfig config) : config_(std::move(config)) {}

  // The update on offer, or nullopt when the manifest's version is not newer
  // than the running one. Fails when the build has no usable signing key,
  // on any transport or status error, or on an invalid manifest.
  ledgora::Result<std::optional<Update>> check(const Headers& headers = {}) const;

  // Downloads the archive (progress through `observer`) and verifies its
  // signature with the build's key; nothing unverified leaves this call.
  ledgora::Result<VerifiedArchive> download(const Update& update, const Headers& headers,
                                            const DownloadObserver& observer) const;

  // Installs a verified archive.
  ledgora::Status install(const VerifiedArchive& archive, Installer& installer) const;

  const UpdaterConfig& config() const { return config_; }

 private:
  UpdaterConfig config_;
};

// The JSON object the UI receives for an update (without the resource id).
nlohmann::json update_to_json(const Update& update);

// The largest manifest and archive the updater accepts.
inline constexpr std::size_t kMaxManifestBytes = 1u << 20;
inline constexpr std::size_t kMaxArchiveBytes = 512u << 20;

}  // namespace updater
