/*
 * Issues random sign-in tickets and exchanges each for its user at most once. Minting stores a
 * digest with an expiry; redeeming claims the row by setting used_at, and looks again only to
 * explain a refusal.
 */
#include "sign_in_ticket.h"

#include "core/crypto.h"
#include "ids.h"

namespace ledgora::auth {

Result<std::string> mint_sign_in_ticket(db::Database& db, const std::string& user_id,
                                        std::int64_t lifetime_ms) {
  const std::string ticket = server::random_token(32);
  auto st =
      db.prepare("INSERT INTO sign_in_tickets (token_hash, user_id, expires_at) VALUES (?, ?, ?)");
  if (!st) return st.error();
  st->bind(1, server::sha256(ticket)).bind(2, user_id).bind(3, now_ms() + lifetime_ms);
  if (auto r = st->run(); !r) return r.error();
  return ticket;
}

Result<std::string> redeem_sign_in_ticket(db::Database& db, const std::string& ticket) {
  const auto now = now_ms();
  const std::string digest = server::sha256(ticket);
  auto st = db.prepare(
      "UPDATE sign_in_tickets SET used_at = ?1 WHERE token_hash = ?2 AND used_at IS NULL"
      " AND expires_at > ?1 RETURNING user_id");
  if (!st) return st.error();
  st->bind(1, now).bind(2, digest);
  auto row = st->step();
  if (!row) return row.error();
  if (row.value()) {
    std::string user = st->get_string(0);
    // With RETURNING the row arrives before the statement has finished; the reset completes it, so
    // the update does not stay open.
    st->reset();
    return user;
  }
  auto why = db.prepare("SELECT used_at IS NULL FROM sign_in_tickets WHERE token_hash = ?");
  if (!why) return why.error();
  why->bind(1, digest);
  auto found = why->step();
  if (!found) return found.error();
  // An unused row that the update passed over can only have expired. A used ticket counts as
  // invalid even when it is also past its expiry.
  if (found.value() && why->get_int64(0) != 0) return make_error("ticket expired", kTicketExpired);
  return make_error("ticket invalid", kTicketInvalid);
}

}  // namespace ledgora::auth
