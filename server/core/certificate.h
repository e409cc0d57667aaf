// Issues the TLS certificate of the local stack's TLS listeners from the
// local CA that scripts/setup creates (.local/ca/ca.pem + ca.key).
#pragma once

#include <string>

#include "ledgora/result.h"

namespace ledgora::server {

struct IssuedCertificate {
  std::string certificate_pem;  // leaf only
  std::string private_key_pem;  // PKCS#8, EC P-256
};

// A leaf for 127.0.0.1 (IP SAN) and localhost, serverAuth, valid 397 days.
// Fails when the CA files cannot be read or do not belong together.
Result<IssuedCertificate> issue_server_certificate(const std::string& ca_cert_file,
                                                   const std::string& ca_key_file);

// True when `certificate_pem` was signed by the CA in `ca_cert_file` and stays
// valid for at least `min_days_left` more days.
bool certificate_still_good(const std::string& certificate_pem, const std::string& ca_cert_file,
                            int min_days_left = 30);

}  // namespace ledgora::server
