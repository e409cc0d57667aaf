// The local stack sends no mail: messages are appended to a JSON-lines file
// in the data directory (mode 0600), where tests and the demo read the codes.
// Thread-safe (one process-wide lock around each append).
#pragma once

#include <string>

#include "ledgora/result.h"

namespace ledgora::auth {

struct OutboxMessage {
  std::string to;
  std::string purpose;  // "email_verification", "reverification"
  std::string code;
};

Status append_to_outbox(const std::string& outbox_path, const OutboxMessage& message);

}  // namespace ledgora::auth
