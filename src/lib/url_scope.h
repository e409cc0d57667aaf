// The URL opener's scope: which URLs the UI may hand to the system's default
// handler. Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::bridge {

class UrlScope {
 public:
  // Patterns are globs where '*' matches any run of characters, e.g. "https://*".
  explicit UrlScope(std::vector<std::string> patterns);

  // The opener's default scope: "mailto:*", "tel:*", "http://*", "https://*".
  static UrlScope opener_default();

  // Succeeds when `url` matches a pattern. The scheme compares without case;
  // a URL holding control characters or spaces never matches.
  Status check(std::string_view url) const;

 private:
  std::vector<std::string> patterns_;
};

// Glob match with '*' only; exposed for tests of the pattern rule.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace ledgora::bridge
