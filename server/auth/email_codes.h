// Six-digit e-mail codes (address verification, re-verification). A new code
// replaces the subject's previous one; the code goes to the outbox and only
// its digest is stored. An address gets at most one code per resend pause.
// Checks compare digests in constant time and count attempts atomically.
// The connection must not be inside a transaction.
#pragma once

#include <optional>
#include <string>

#include "auth_context.h"
#include "db/database.h"
#include "fapi_call.h"
#include "ledgora/result.h"

namespace ledgora::auth {

enum class CodeCheck { kAccepted, kIncorrect, kExpired, kTooManyAttempts, kNoCode };

struct CodeTarget {
  std::string purpose;     // "email_verification" or "reverification"
  std::string subject_id;  // the e-mail address id or the session id
  std::string email_id;
  std::string email;
};

enum class CodeIssue { kSent, kTooSoon };

// kTooSoon, sending nothing, while the target address got a code (for any
// purpose) within the last email_code_resend_seconds.
Result<CodeIssue> issue_email_code(db::Database& db, const AuthContext& ctx,
                                   const CodeTarget& target);

// The service's error for a refused new code (429 too_many_requests); none when sent.
std::optional<ServiceError> code_issue_error(CodeIssue issue);

// On acceptance the code is deleted (single use).
Result<CodeCheck> check_email_code(db::Database& db, const AuthContext& ctx,
                                   const std::string& purpose, const std::string& subject_id,
                                   const std::string& code);

// The service's error for a refused code (on the `code` parameter); none when accepted.
std::optional<ServiceError> code_check_error(CodeCheck check);

// Whether a code was issued for the subject (and which address it went to).
Result<std::string> pending_code_email_id(db::Database& db, const std::string& purpose,
                                          const std::string& subject_id);

}  // namespace ledgora::auth
