// The secrets the UI may keep across runs: one allowed key, held in the
// credential store, with a read-only secret file that is taken over once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "secrets/credential_store.h"

namespace secrets {

// The only key the UI may use.
inline constexpr std::string_view kClientTokenKey = "clerk-client-token";

// Error texts of the store's own making.
inline constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
std::string key_not_allowed_message(std::string_view key);

// secret_get / secret_set / secret_delete. Every call first checks the key
// and touches nothing for a key that is not allowed. Failures carry the
// credential store's or the file system's message; nothing is retried.
// Values are never logged. Not thread-safe: the shell calls it from the
// main thread only. Borrows `store`, which must outlive this object.
class SecretStore {
 public:
  // `secrets_dir` holds the optional secret files, one per key, named by
  // the key (usually <user data dir>/<application identifier>/secrets).
  // Empty: there is no secret file (the data directory is unavailable).
  SecretStore(CredentialStore& store, std::filesystem::path secrets_dir);

  // The stored text or nullopt. Without an item, a secret file is moved into
  // the credential store (and deleted) before its text is returned; if
  // storing fails the file stays.
  ledgora::Result<std::optional<std::string>> get(std::string_view key);
  ledgora::Status set(std::string_view key, std::string_view value);
  // Removes the item and the secret file; missing ones are not an error.
  ledgora::Status remove(std::string_view key);

 private:
  CredentialStore& store_;
  std::filesystem::path secrets_dir_;
};

}  // namespace secrets
