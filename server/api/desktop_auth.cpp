/*
 * Registers the public route that trades a sign-in code and its verifier for a ticket. The handler
 * validates the body, then runs the exchange function inside one transaction. Success and a
 * refused code both commit, while a storage failure returns before the commit.
 */
#include "api/desktop_auth.h"

#include "api/validation.h"
#include "db/transaction.h"

namespace ledgora::api {

void add_desktop_auth_routes(Router& router, const ApiContext& context) {
  // A copy, captured by value, so the handler does not refer to the context after registration.
  auto exchange = context.exchange_desktop_code;
  router.post(
      "/api/v1/desktop-auth/tickets",
      [exchange](Request& r) -> Outcome<Reply> {
        BodyReader reader(r.body);
        auto code = reader.text("code", 200, true);
        auto verifier = reader.text("codeVerifier", 200, true);
        LEDGORA_CHECK(reader.finish());
        const ApiError invalid{
            400, "DESKTOP_AUTH_CODE_INVALID", "The sign-in code is unknown, used or expired", {}};
        // Without an exchange function, a well-formed request gets the same answer as a bad code.
        if (!exchange) return invalid;
        // The code is marked used and the ticket stored together, or neither.
        LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
        auto ticket = exchange(r.db, *code, *verifier);
        if (!ticket) {
          if (ticket.error().code == kExchangeStorageFailure) {
            return ApiError::internal(ticket.error());
          }
          // A wrong verifier still burns the code, so keep that write.
          LEDGORA_CHECK(tx.commit());
          return invalid;
        }
        LEDGORA_CHECK(tx.commit());
        // An empty organization id goes out as JSON null.
        return Reply{200,
                     {{"ticket", ticket->ticket},
                      {"organizationId", ticket->organization_id.empty()
                                             ? nlohmann::json(nullptr)
                                             : nlohmann::json(ticket->organization_id)}},
                     std::nullopt};
      },
      Access::kPublic);
}

}  // namespace ledgora::api
