/*
 * Joins fixed directives with the script hashes, the API's origin and the host decoded from the
 * publishable key into one header value. An API URL or key that yields no origin adds nothing, so
 * bad input narrows the policy instead of failing.
 */
#include "lib/content_policy.h"

#include "lib/bridge.h"
#include "updater/sodium_support.h"

namespace ledgora {
namespace {

// Where the hosted authentication service keeps profile images and logos.
constexpr std::string_view kHostedImageOrigin = "https://img.clerk.com";

}  // namespace

std::string fapi_origin_of_key(std::string_view publishable_key) {
  const size_t first = publishable_key.find('_');
  const size_t second =
      first == std::string_view::npos ? first : publishable_key.find('_', first + 1);
  if (second == std::string_view::npos) return {};
  std::string_view encoded = publishable_key.substr(second + 1);
  encoded = encoded.substr(0, encoded.find('_'));
  auto host = updater::base64_decode(encoded, "publishable key");
  if (!host) return {};
  if (host->ends_with('$')) host->pop_back();
  // Only a plain host[:port]: the value goes into a header.
  if (host->empty() ||
      host->find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") != std::string::npos) {
    // A space or ';' in the decoded text would otherwise add sources or whole directives to the
    // policy.
    return {};
  }
  return "https://" + *host;
}

std::string content_security_policy(const ContentPolicySources& sources) {
  std::string script = "script-src 'self'";
  for (std::string_view hash : sources.script_hashes) {
    script += " '";
    script += hash;
    script += "'";
  }
  std::string connect = "connect-src 'self'";
  // "null" is how origin_of() reports a URL without a usable origin; it must not appear as a
  // source.
  if (const std::string api = origin_of(sources.api_base_url); api != "null") connect += " " + api;
  std::string img = "img-src 'self' data: blob: ";
  img += kHostedImageOrigin;
  if (const std::string fapi = fapi_origin_of_key(sources.publishable_key); !fapi.empty()) {
    img += " " + fapi;
  }
  return "default-src 'self'; " + script + "; style-src 'self' 'unsafe-inline'; " + img +
         "; font-src 'self' data:; " + connect +
         "; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
}

}  // namespace ledgora
