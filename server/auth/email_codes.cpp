#include "email_codes.h"

#include "core/crypto.h"
#include "ids.h"
#include "outbox.h"

namespace ledgora::auth {

Status issue_email_code(db::Database& db, const AuthContext& ctx, const CodeTarget& target) {
  auto del = db.prepare("DELETE FROM verification_codes WHERE purpose = ? AND subject_id = ?");
  if (!del) return del.error();
  del->bind(1, target.purpose).bind(2, target.subject_id);
  if (auto r = del->run(); !r) return r;
  const std::string code = server::random_digits(6);
  const auto now = now_ms();
  auto st = db.prepare(
      "INSERT INTO verification_codes (id, purpose, subject_id, email_id, code_hash, expires_at,"
      " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  st->bind(1, new_id("vc"))
      .bind(2, target.purpose)
      .bind(3, target.subject_id)
      .bind(4, target.email_id)
      .bind(5, server::sha256(code))
      .bind(6, now + ctx.settings.email_code_lifetime_seconds * 1000)
      .bind(7, now);
  if (auto r = st->run(); !r) return r;
  return append_to_outbox(ctx.outbox_path, {target.email, target.purpose, code});
}

Result<CodeCheck> check_email_code(db::Database& db, const AuthContext& ctx,
                                   const std::string& purpose, const std::string& subject_id,
                                   const std::string& code) {
  auto st = db.prepare(
      "SELECT id, code_hash, attempts, expires_at FROM verification_codes"
      " WHERE purpose = ? AND subject_id = ?");
  if (!st) return st.error();
  st->bind(1, purpose).bind(2, subject_id);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) return CodeCheck::kNoCode;
  const std::string id = st->get_string(0);
  const std::string digest = st->get_string(1);
  const auto attempts = st->get_int64(2);
  const auto expires_at = st->get_int64(3);
  st->reset();
  if (expires_at <= now_ms()) return CodeCheck::kExpired;
  if (attempts >= ctx.settings.email_code_max_attempts) return CodeCheck::kTooManyAttempts;
  if (server::constant_time_equal(server::sha256(code), digest)) {
    auto del = db.prepare("DELETE FROM verification_codes WHERE id = ?");
    if (!del) return del.error();
    del->bind(1, id);
    if (auto r = del->run(); !r) return r.error();
    return CodeCheck::kAccepted;
  }
  auto bump = db.prepare("UPDATE verification_codes SET attempts = attempts + 1 WHERE id = ?");
  if (!bump) return bump.error();
  bump->bind(1, id);
  if (auto r = bump->run(); !r) return r.error();
  return attempts + 1 >= ctx.settings.email_code_max_attempts ? CodeCheck::kTooManyAttempts
                                                              : CodeCheck::kIncorrect;
}

Result<std::string> pending_code_email_id(db::Database& db, const std::string& purpose,
                                          const std::string& subject_id) {
  auto st =
      db.prepare("SELECT email_id FROM verification_codes WHERE purpose = ? AND subject_id = ?");
  if (!st) return st.error();
  st->bind(1, purpose).bind(2, subject_id);
  auto row = st->step();
  if (!row) return row.error();
  return row.value() ? st->get_string(0) : std::string();
}

std::optional<ServiceError> code_check_error(CodeCheck check) {
  switch (check) {
    case CodeCheck::kAccepted:
      return std::nullopt;
    case CodeCheck::kIncorrect:
      return param_error("form_code_incorrect", "code", "Incorrect code");
    case CodeCheck::kExpired:
      return param_error("verification_expired", "code", "This verification has expired", 400);
    case CodeCheck::kTooManyAttempts:
      return param_error("too_many_attempts", "code", "Too many failed attempts", 400);
    case CodeCheck::kNoCode:
      return param_error("verification_failed", "code", "No code was sent", 400);
  }
  return std::nullopt;
}

}  // namespace ledgora::auth
