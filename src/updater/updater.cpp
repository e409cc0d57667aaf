/*
 * Runs an update in three steps that the caller takes in order: check() reads the manifest and
 * compares versions, download() fetches the archive and verifies its signature, and install()
 * passes the verified bytes to the platform's installer. The steps share only the configuration;
 * everything else travels in the Update and VerifiedArchive values. Each step returns the first
 * error it meets.
 */
#include "updater/updater.h"

#include "updater/minisign_key.h"
#include "updater/minisign_signature.h"
#include "updater/version_order.h"

namespace updater {

ledgora::Result<std::optional<Update>> Updater::check(const Headers& headers) const {
  // A build without a usable key could never install anything: say so now.
  if (auto key = minisign::parse_public_key_setting(config_.public_key); !key) return key.error();
  auto body = https_get(
      config_.endpoint,
      {.ca_bundle = config_.ca_bundle, .headers = headers, .max_bytes = kMaxManifestBytes});
  if (!body) return body.error();
  auto manifest = parse_manifest(*body, config_.platform);
  if (!manifest) return manifest.error();
  auto newer = is_newer(manifest->version, config_.current_version);
  if (!newer) return newer.error();
  // An empty optional is a success meaning "up to date", which callers must tell apart from an
  // error.
  if (!*newer) return std::optional<Update>();
  return std::optional<Update>(Update{config_.current_version, std::move(*manifest)});
}

ledgora::Result<VerifiedArchive> Updater::download(const Update& update, const Headers& headers,
                                                   const DownloadObserver& observer) const {
  auto key = minisign::parse_public_key_setting(config_.public_key);
  if (!key) return key.error();
  auto signature = minisign::parse_signature_text(update.manifest.signature);
  if (!signature) return signature.error();
  // verify() gets empty content because only its error is wanted: with different key IDs it fails
  // whatever the content is.
  if (signature->key_id != key->key_id) {
    // Checked again by verify(); failing here spares the download.
    return minisign::verify({}, *signature, *key).error();
  }
  auto body =
      https_get(update.manifest.url,
                {.ca_bundle = config_.ca_bundle, .headers = headers, .max_bytes = kMaxArchiveBytes},
                observer);
  if (!body) return body.error();
  // Must come before the VerifiedArchive is built, since that type is what tells install() that
  // the bytes were checked.
  if (auto st = minisign::verify(*body, *signature, *key); !st) return st.error();
  return VerifiedArchive(std::move(*body));
}

ledgora::Status Updater::install(const VerifiedArchive& archive, Installer& installer) const {
  return installer.install(archive.bytes());
}

// A missing date becomes null and not an empty string.
nlohmann::json update_to_json(const Update& update) {
  return {
      {"currentVersion", update.current_version},
      {"version", update.manifest.version},
      {"date", update.manifest.pub_date.empty() ? nlohmann::json(nullptr)
                                                : nlohmann::json(update.manifest.pub_date)},
      {"body", update.manifest.notes},
      {"rawJson", update.manifest.raw},
  };
}

}  // namespace updater
