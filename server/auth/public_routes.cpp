// Unauthenticated reads: the JWKS for token verifiers and stored images.
#include "core/jwt.h"
#include "routes.h"

namespace ledgora::auth {
namespace {

Answer jwks(Call& call) {
  auto body = server::jwks_json(*call.ctx.signing_key);
  if (!body) return internal_error(body.error().message);
  return Answer::bare(nlohmann::json::parse(body.value()));
}

}  // namespace

void add_public_routes(FapiRouter& r) {
  r.add("GET", "/v1/jwks", jwks);
  r.add("GET", "/.well-known/jwks.json", jwks);
}

}  // namespace ledgora::auth
