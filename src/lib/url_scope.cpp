/*
 * Checks URLs for the opener against a list of '*' globs. check() tests the raw bytes, lowers the
 * scheme's case in a copy and then tries the patterns in turn until glob_match() accepts one.
 * Without a match it returns an error that quotes the URL as it was given.
 */
#include "lib/url_scope.h"

#include <algorithm>
#include <cctype>

namespace ledgora::bridge {

UrlScope::UrlScope(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}

UrlScope UrlScope::opener_default() {
  return UrlScope({"mailto:*", "tel:*", "http://*", "https://*"});
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative match with backtracking to the last '*'.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and tries again: "a*bc" on "abbc" fails at the
      // second b, moves mark from 1 to 2 and then matches.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Status UrlScope::check(std::string_view url) const {
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
  std::string normal(url);
  // Schemes are case-insensitive: "HTTPS://x" is an https URL.
  const size_t colon = normal.find(':');
  if (colon != std::string::npos) {
    std::transform(normal.begin(), normal.begin() + static_cast<std::ptrdiff_t>(colon),
                   normal.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  if (clean && !url.empty()) {
    for (const auto& pattern : patterns_) {
      if (glob_match(pattern, normal)) return {};
    }
  }
  return make_error("url not allowed by the opener scope: " + std::string(url));
}

}  // namespace ledgora::bridge
