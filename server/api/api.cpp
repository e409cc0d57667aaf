#include "api/api.h"

#include <httplib.h>

#include "api/analytics.h"
#include "api/balances.h"
#include "api/counterparties.h"
#include "api/desktop_auth.h"
#include "api/http.h"
#include "api/invoices.h"
#include "api/ledger_entries.h"
#include "api/products.h"
#include "api/statement.h"

namespace ledgora::api {

Status mount_api(httplib::Server& server, const ApiContext& context) {
  auto key = server::RsaKey::from_pem(context.jwt_public_key_pem);
  if (!key) return make_error("api: public key: " + key.error().message);
  auto state = std::make_shared<ApiState>(context, std::move(*key));
  // The router's handlers keep `state` alive; the Router object itself is only
  // needed while registering.
  auto router = std::make_shared<Router>(server, state);
  router->install_common_handlers();
  // Small JSON answers must not wait for the peer's delayed ACK (~40 ms).
  server.set_tcp_nodelay(true);
  add_counterparty_routes(*router);
  add_product_routes(*router);
  add_ledger_routes(*router);
  add_statement_routes(*router);
  add_balance_routes(*router);
  add_invoice_routes(*router);
  add_series_routes(*router);
  add_report_routes(*router);
  add_desktop_auth_routes(*router, context);
  // Handlers capture the router by pointer; keep it alive with the server's handlers.
  state->keep_alive = router;
  return {};
}

}  // namespace ledgora::api
