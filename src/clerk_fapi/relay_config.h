// What the relay needs besides the request: the host rule and the trust store.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace clerk_fapi {

struct RelayConfig {
  std::string production_host;  // accepted host, exact
  std::string dev_suffix;       // accepted host suffix, e.g. ".clerk.accounts.dev"
  // PEM bundle used instead of libcurl's default CA file: the system store
  // plus an extra CA. Null means libcurl's default (the system store only).
  // Verification is never switched off.
  std::shared_ptr<const std::string> ca_bundle;
  // A stalled service fails a call instead of holding it forever: the
  // connection (TCP and TLS handshake) must be made within connect_timeout,
  // and a transfer that moves no byte for stall_timeout is given up.
  std::chrono::seconds connect_timeout{30};
  std::chrono::seconds stall_timeout{30};
};

// Builds a config; with a non-empty `extra_ca_pem`, reads the system CA
// bundle libcurl would use and appends that PEM text. Fails when the system
// bundle cannot be read or the text holds no certificate.
ledgora::Result<RelayConfig> make_relay_config(std::string production_host, std::string dev_suffix,
                                               std::string_view extra_ca_pem);

// The config of this build (FAPI_PRODUCTION_HOST, FAPI_DEV_SUFFIX and the
// local CA compiled in from LOCAL_CA_FILE), built on first use and kept for
// the process.
// Thread-safe; the returned reference stays valid.
const ledgora::Result<RelayConfig>& build_relay_config();

}  // namespace clerk_fapi
