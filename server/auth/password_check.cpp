#include "password_check.h"

#include <optional>

#include "core/crypto.h"
#include "db/transaction.h"

namespace ledgora::auth {
namespace {

struct Attempt {
  PasswordCheck refusal = PasswordCheck::kRejected;  // when not counted
  bool counted = false;
  std::string hash;
  std::int64_t lock_set = 0;  // the locked_until this attempt set; 0: none
};

// Counts the attempt as a failure before the slow hash, in one write
// transaction, so parallel guesses cannot all pass the lock check on the same
// count. The attempt that reaches the limit sets the lock at once.
Result<Attempt> count_attempt(db::Database& db, const std::string& user_id,
                              const PasswordLockout& lockout, std::int64_t now) {
  auto tx = db::Transaction::begin(db);
  if (!tx) return tx.error();
  Attempt attempt;
  std::int64_t failures = 0;
  {
    auto st = db.prepare(
        "SELECT COALESCE(password_hash, ''), failed_password_attempts, COALESCE(locked_until, 0)"
        " FROM users WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, user_id);
    auto row = st->step();
    if (!row) return row.error();
    if (!row.value()) return attempt;
    if (st->get_int64(2) > now) return Attempt{.refusal = PasswordCheck::kLocked};
    attempt.hash = st->get_string(0);
    failures = st->get_int64(1) + 1;
  }
  std::optional<std::int64_t> lock;
  if (failures >= lockout.max_failures) {
    lock = attempt.lock_set = now + lockout.lock_ms;
    failures = 0;
  }
  auto upd = db.prepare(
      "UPDATE users SET failed_password_attempts = ?2, locked_until = COALESCE(?3, locked_until)"
      " WHERE id = ?1");
  if (!upd) return upd.error();
  upd->bind(1, user_id).bind(2, failures).bind(3, lock);
  if (auto r = upd->run(); !r) return r.error();
  if (auto r = tx->commit(); !r) return r.error();
  attempt.counted = true;
  return attempt;
}

}  // namespace

Result<PasswordCheck> check_user_password(db::Database& db, const std::string& user_id,
                                          const std::string& password,
                                          const PasswordLockout& lockout, const Clock& clock) {
  auto attempt = count_attempt(db, user_id, lockout, clock());
  if (!attempt) return attempt.error();
  if (!attempt->counted) return attempt->refusal;
  // A wrong password was counted already and never touches the lock.
  if (attempt->hash.empty() || !server::verify_password(password, attempt->hash))
    return PasswordCheck::kRejected;
  // The right one forgets the failures and lifts the lock only when it is
  // this attempt's own or over; a lock that parallel guesses set meanwhile
  // stands.
  auto upd = db.prepare(
      "UPDATE users SET failed_password_attempts = 0, locked_until = NULL WHERE id = ?1"
      " AND (locked_until IS NULL OR locked_until <= ?2 OR locked_until = ?3)");
  if (!upd) return upd.error();
  upd->bind(1, user_id).bind(2, clock()).bind(3, attempt->lock_set);
  if (auto r = upd->run(); !r) return r.error();
  return PasswordCheck::kAccepted;
}

Result<SignInCheck> check_password_sign_in(db::Database& db, const std::string& identifier,
                                           const std::string& password,
                                           const PasswordLockout& lockout, const Clock& clock) {
  // A fixed dummy hash keeps the unknown-user path as slow as a real check.
  static const std::string dummy = server::hash_password("ledgora-dummy").value();
  auto st = db.prepare(
      "SELECT id FROM users WHERE id IN (SELECT user_id FROM email_addresses WHERE email = ?1"
      " UNION SELECT id FROM users WHERE username = ?1) LIMIT 1");
  if (!st) return st.error();
  st->bind(1, identifier);
  auto row = st->step();
  if (!row) return row.error();
  if (!row.value()) {
    (void)server::verify_password(password, dummy);
    return SignInCheck{};
  }
  const std::string id = st->get_string(0);
  st->reset();
  auto check = check_user_password(db, id, password, lockout, clock);
  if (!check) return check.error();
  return SignInCheck{check.value(), check.value() == PasswordCheck::kAccepted ? id : std::string()};
}

}  // namespace ledgora::auth
