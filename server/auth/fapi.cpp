/*
 * Connects the auth endpoints to an HTTP server. The route groups register on one router, which is
 * handed to the caller to keep; images get a handler directly on the server, which borrows a
 * pooled connection and reads the row by id.
 */
#include "fapi.h"

#include "routes.h"

namespace ledgora::auth {

std::unique_ptr<FapiRouter> mount_auth(httplib::Server& server, const AuthContext& ctx) {
  auto router = std::make_unique<FapiRouter>(server, ctx);
  add_public_routes(*router);
  add_client_routes(*router);
  add_user_routes(*router);
  add_organization_routes(*router);
  add_membership_routes(*router);

  // Images are bytes, not service records, so they bypass the router.
  const AuthContext* context = &ctx;
  server.Get(R"(/v1/images/([A-Za-z0-9_]+))", [context](const httplib::Request& req,
                                                        httplib::Response& res) {
    auto lease = context->pool->acquire();
    if (!lease) {
      send_service_error(res, ServiceError{503, "service_unavailable", "try again later"});
      return;
    }
    auto st = lease.value()->prepare("SELECT content_type, data FROM images WHERE id = ?");
    if (!st) {
      send_service_error(res, internal_error(st.error().message));
      return;
    }
    st->bind(1, std::string(req.matches[1]));
    auto row = st->step();
    if (!row || !row.value()) {
      send_service_error(res, not_found("image"));
      return;
    }
    // SQLite owns these bytes only until the statement moves on, so they are copied into a string
    // below. The blob is fetched before its size, the order in which both calls agree.
    const void* data = sqlite3_column_blob(st->handle(), 1);
    const int size = sqlite3_column_bytes(st->handle(), 1);
    // Caches may keep an image for 365 days (31536000 seconds), so changed bytes need a new id.
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_content(std::string(static_cast<const char*>(data), std::size_t(size)),
                    st->get_string(0).c_str());
  });
  return router;
}

}  // namespace ledgora::auth
