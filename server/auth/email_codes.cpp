/*
 * Sends numeric codes by way of the outbox and checks what the user types back. Both halves work
 * on verification_codes, which holds one row per purpose and subject: issuing replaces that row in
 * a transaction and appends the plain code to the outbox after the commit, and checking deletes
 * the row or raises its attempt count. Times are milliseconds from ctx.clock(), so settings given
 * in seconds are multiplied by 1000. The remaining functions look up a pending code and turn
 * outcomes into service errors.
 */
#include "email_codes.h"

#include "core/crypto.h"
#include "db/transaction.h"
#include "ids.h"
#include "outbox.h"

namespace ledgora::auth {

Result<CodeIssue> issue_email_code(db::Database& db, const AuthContext& ctx,
                                   const CodeTarget& target) {
  const std::string code = server::random_digits(6);
  const auto now = ctx.clock();
  {
    auto tx = db::Transaction::begin(db);
    if (!tx) return tx.error();
    // Every new code brings fresh attempts, so an address waits between codes.
    auto recent = db.prepare(
        "SELECT EXISTS (SELECT 1 FROM verification_codes WHERE email_id = ? AND created_at > ?)");
    if (!recent) return recent.error();
    // Searches by address rather than by subject, so another purpose or subject does not get round
    // the pause. With a pause of 30 seconds and now at 100000, a row created after 70000 blocks a
    // new code and one created at exactly 70000 does not.
    recent->bind(1, target.email_id).bind(2, now - ctx.settings.email_code_resend_seconds * 1000);
    if (auto r = recent->step(); !r) return r.error();
    if (recent->get_int64(0) != 0) return CodeIssue::kTooSoon;
    // Removing the earlier row keeps one code per purpose and subject, which the check relies on
    // when it reads a single row.
    auto del = db.prepare("DELETE FROM verification_codes WHERE purpose = ? AND subject_id = ?");
    if (!del) return del.error();
    del->bind(1, target.purpose).bind(2, target.subject_id);
    if (auto r = del->run(); !r) return r.error();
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
    if (auto r = st->run(); !r) return r.error();
    if (auto r = tx->commit(); !r) return r.error();
  }
  // Comes after the commit, so a code that reaches the outbox is already stored. A failed append
  // returns its error with the row in place.
  if (auto r = append_to_outbox(ctx.outbox_path, {target.email, target.purpose, code}); !r)
    return r.error();
  return CodeIssue::kSent;
}

Result<CodeCheck> check_email_code(db::Database& db, const AuthContext& ctx,
                                   const std::string& purpose, const std::string& subject_id,
                                   const std::string& code) {
  // One write transaction from reading the count to raising it, so parallel
  // guesses cannot share an attempt.
  auto tx = db::Transaction::begin(db);
  if (!tx) return tx.error();
  std::string id, digest;
  std::int64_t attempts = 0;
  {
    // The block ends the life of the SELECT statement before the same row is changed below.
    auto st = db.prepare(
        "SELECT id, code_hash, attempts, expires_at FROM verification_codes"
        " WHERE purpose = ? AND subject_id = ?");
    if (!st) return st.error();
    st->bind(1, purpose).bind(2, subject_id);
    auto row = st->step();
    if (!row) return row.error();
    if (!row.value()) return CodeCheck::kNoCode;
    // A code is expired from the exact millisecond in expires_at. This is tested before the
    // attempts, so a code that is both expired and used up reports kExpired.
    if (st->get_int64(3) <= ctx.clock()) return CodeCheck::kExpired;
    attempts = st->get_int64(2);
    // Tested before the comparison, so even the right code is refused once the attempts are spent.
    if (attempts >= ctx.settings.email_code_max_attempts) return CodeCheck::kTooManyAttempts;
    id = st->get_string(0);
    digest = st->get_string(1);
  }
  const bool right = server::constant_time_equal(server::sha256(code), digest);
  // A right code is single use; a wrong one spends an attempt.
  auto st =
      db.prepare(right ? "DELETE FROM verification_codes WHERE id = ?"
                       : "UPDATE verification_codes SET attempts = attempts + 1 WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, id);
  if (auto r = st->run(); !r) return r.error();
  // Needed for a wrong guess too, since the raised count would otherwise be lost.
  if (auto r = tx->commit(); !r) return r.error();
  if (right) return CodeCheck::kAccepted;
  // `attempts` still holds the count from before the update, hence the added one. With a maximum
  // of 3, a wrong guess at 2 makes 3 and answers kTooManyAttempts at once.
  return attempts + 1 >= ctx.settings.email_code_max_attempts ? CodeCheck::kTooManyAttempts
                                                              : CodeCheck::kIncorrect;
}
// Answers an empty string when no row exists. Expiry and attempts are not looked at, so an expired
// code still counts as pending.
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

// A wrong code keeps the default status 422 of param_error, while the outcomes that another guess
// cannot mend answer 400.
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

std::optional<ServiceError> code_issue_error(CodeIssue issue) {
  if (issue == CodeIssue::kSent) return std::nullopt;
  return ServiceError{429, "too_many_requests", "Too many requests. Please try again in a bit."};
}

}  // namespace ledgora::auth
