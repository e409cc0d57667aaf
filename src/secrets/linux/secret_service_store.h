// CredentialStore on the freedesktop Secret Service (gnome-keyring, KWallet,
// KeePassXC...) through libsecret: one item per account in the default
// collection, with the attributes service = the application identifier and
// account = the key.
#pragma once

#include <string>

#include "secrets/credential_store.h"

namespace secrets {

class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string service);

  // Synchronous D-Bus calls; call from one thread at a time. Without a
  // Secret Service provider every call fails with libsecret's message.
  ledgora::Result<std::optional<std::string>> lookup(std::string_view account) override;
  ledgora::Status store(std::string_view account, std::string_view secret) override;
  ledgora::Status remove(std::string_view account) override;

 private:
  std::string service_;
};

}  // namespace secrets
