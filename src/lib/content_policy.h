// The Content-Security-Policy the shell sends with every embedded asset. The
// page can reach privileged commands (the secret store among them), so
// scripts run only from the app's own origin or when they are one of the
// start page's own inline scripts (by hash); an injected script does not.
// Pure functions; thread-safe.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ledgora {

struct ContentPolicySources {
  // "sha256-<base64>" of each inline script of the start page.
  std::span<const std::string_view> script_hashes;
  // The backend API's base URL; the page fetches from its origin.
  std::string_view api_base_url;
  // The authentication service's publishable key; the Frontend-API host it
  // names serves the profile images and logos of a local or self-hosted
  // instance (the hosted service serves them from its image host).
  std::string_view publishable_key;
};

// One header value: script-src without 'unsafe-inline' or 'unsafe-eval';
// connect-src the app and the API; img-src the app, data:, blob: and the
// image hosts; inline styles allowed (style attributes of the components);
// no plugins, no <base>, no framing by others.
std::string content_security_policy(const ContentPolicySources& sources);

// "https://<host>" of the Frontend-API host in a publishable key
// ("pk_<env>_<base64 of host + '$'>"); empty when the key names none.
std::string fapi_origin_of_key(std::string_view publishable_key);

}  // namespace ledgora
