/*
 * Carries a browser sign-in over to the desktop program in two steps that share only a row of
 * desktop_codes. Issuing stores the digest of a random code with the user, the organization and
 * the challenge; exchanging claims that row with one UPDATE, compares the verifier with the
 * challenge and only then mints a ticket.
 */
#include "desktop_code.h"

#include <optional>

#include "core/base64url.h"
#include "core/crypto.h"
#include "db/transaction.h"
#include "ids.h"
#include "sign_in_ticket.h"

namespace ledgora::auth {
namespace {

Error storage(const Error& e) { return make_error(e.message, kDesktopCodeStorage); }
Error invalid() { return make_error("desktop sign-in code is invalid", kDesktopCodeInvalid); }

}  // namespace

Result<std::string> issue_desktop_code(db::Database& db, std::string_view user_id,
                                       std::string_view organization_id,
                                       std::string_view code_challenge) {
  // A SHA-256 digest of 32 bytes is 43 base64url characters without padding, so a challenge of
  // another length could not match at the exchange.
  if (!server::is_base64url(code_challenge, 43))
    return make_error("bad code challenge", kDesktopCodeInvalid);
  const std::string code = server::random_token(32);
  auto st = db.prepare(
      "INSERT INTO desktop_codes (code_hash, user_id, organization_id, code_challenge, expires_at)"
      " VALUES (?, ?, ?, ?, ?)");
  if (!st) return storage(st.error());
  st->bind(1, server::sha256(code)).bind(2, user_id);
  // Stored as NULL when there is no organization; the exchange turns it back into an empty string
  // with COALESCE.
  if (organization_id.empty())
    st->bind(3, nullptr);
  else
    st->bind(3, organization_id);
  st->bind(4, code_challenge).bind(5, now_ms() + kDesktopCodeLifetimeMs);
  if (auto r = st->run(); !r) return storage(r.error());
  return code;
}

Result<DesktopTicket> exchange_desktop_code(db::Database& db, std::string_view code,
                                            std::string_view code_verifier) {
  // Refused before the UPDATE, so a verifier outside 43 to 128 characters leaves the code unused.
  if (code.empty() || code.size() > 256 || code_verifier.size() < 43 || code_verifier.size() > 128)
    return invalid();
  // Joins the caller's transaction when there is one.
  std::optional<db::Transaction> tx;
  if (!db.in_transaction()) {
    auto begun = db::Transaction::begin(db);
    if (!begun) return storage(begun.error());
    tx.emplace(std::move(begun.value()));
  }
  // One reading serves as used_at and as the expiry limit; a code whose expires_at equals it is
  // already expired.
  const auto now = now_ms();
  // Used up whatever the outcome below, so a code cannot be tried twice.
  auto st = db.prepare(
      "UPDATE desktop_codes SET used_at = ?1 WHERE code_hash = ?2 AND used_at IS NULL"
      " AND expires_at > ?1 RETURNING user_id, COALESCE(organization_id, ''), code_challenge");
  if (!st) return storage(st.error());
  st->bind(1, now).bind(2, server::sha256(code));
  auto row = st->step();
  if (!row) return storage(row.error());
  // Unknown, used and expired codes all end here and are not told apart.
  if (!row.value()) return invalid();
  const std::string user_id = st->get_string(0);
  const std::string organization_id = st->get_string(1);
  const std::string challenge = st->get_string(2);
  // The row's values are copied out first. SQLite refuses a COMMIT while a writing statement is
  // still in progress, so the statement must end here.
  st->reset();
  const std::string computed = server::base64url_encode(server::sha256(code_verifier));
  if (!server::constant_time_equal(computed, challenge)) {
    // Without this commit the used mark would not be kept and the code could be tried again.
    if (tx) {
      if (auto c = tx->commit(); !c) return storage(c.error());
    }
    return invalid();
  }
  auto ticket = mint_sign_in_ticket(db, user_id, kSignInTicketLifetimeMs);
  if (!ticket) return storage(ticket.error());
  if (tx) {
    if (auto c = tx->commit(); !c) return storage(c.error());
  }
  return DesktopTicket{ticket.value(), organization_id};
}

}  // namespace ledgora::auth
