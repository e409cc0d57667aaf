/*
 * Compares origins to tell the app's own content from the rest, then derives from that what a
 * navigation may do. Own content is followed in the window but refused in a new one.
 */
#include "lib/download_source.h"

#include <cctype>

#include "lib/bridge.h"

namespace ledgora {
namespace {

// `scheme` must be lower case, as only the URL's letters are folded. The length check keeps the
// ':' lookup in range.
bool has_scheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

bool is_own_content_url(std::string_view url, std::string_view page_uri,
                        std::string_view own_origin) {
  // Skips the 5 bytes of "blob:"; what follows is the creator's URL.
  if (has_scheme(url, "blob")) return origin_of(url.substr(5)) == own_origin;
  if (has_scheme(url, "data")) return origin_of(page_uri) == own_origin;
  return origin_of(url) == own_origin;
}

NavigationVerdict judge_navigation(std::string_view url, std::string_view page_uri,
                                   std::string_view own_origin, bool new_window,
                                   bool user_gesture) {
  const bool own = is_own_content_url(url, page_uri, own_origin);
  if (!new_window && (own || url == "about:blank" || url == "about:srcdoc")) {
    return NavigationVerdict::kFollow;
  }
  return !own && user_gesture ? NavigationVerdict::kOpenInBrowser : NavigationVerdict::kRefuse;
}

}  // namespace ledgora
