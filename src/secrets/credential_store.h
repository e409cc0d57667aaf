// The operating system's credential store, as the secret store sees it:
// items addressed by an account name under one service, holding raw bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace secrets {

// Implementations fail with the credential store's own message and never
// log or print a secret. Not required to be thread-safe.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The item's bytes, or nullopt when there is no item.
  virtual ledgora::Result<std::optional<std::string>> lookup(std::string_view account) = 0;
  // Creates the item or replaces its bytes.
  virtual ledgora::Status store(std::string_view account, std::string_view secret) = 0;
  // Removes the item; a missing item is success.
  virtual ledgora::Status remove(std::string_view account) = 0;
};

}  // namespace secrets
