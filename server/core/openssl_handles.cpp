/*
 * Turns OpenSSL's error queue and the contents of memory BIOs into ordinary errors and strings.
 */
#include "openssl_handles.h"

#include <openssl/err.h>

namespace ledgora::server {

Error openssl_error(const std::string& context) {
  const unsigned long code = ERR_get_error();
  std::string reason =
      code ? ERR_reason_error_string(code) ? ERR_reason_error_string(code) : "unknown error"
           : "failed";
  // Drops the remaining entries, so that a later failure on this thread does not report them.
  ERR_clear_error();
  return make_error(context + ": " + reason);
}

std::string bio_to_string(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, std::size_t(size)) : std::string();
}

}  // namespace ledgora::server
