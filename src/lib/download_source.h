// Whose content a URL in the web view is: the app's own (its origin, or a
// blob:/data: URL its page made) or anyone else's. Decides which downloads
// are saved and which navigations stay in the window. Pure; thread-safe.
#pragma once

#include <string_view>

namespace ledgora {

// True when `url` is the app's own content:
// - a URL of `own_origin` itself ("ledgora://localhost/...");
// - a blob: URL whose creator is `own_origin` ("blob:ledgora://localhost/<id>");
// - a data: URL while the page that holds it (`page_uri`, the web view's
//   current page, "" when unknown) is on `own_origin` — a data: URL names no
//   creator, so the page that uses it must be ours.
// Scheme names compare without case.
bool is_own_content_url(std::string_view url, std::string_view page_uri,
                        std::string_view own_origin);

enum class NavigationVerdict {
  kFollow,         // the window loads it (the app's own content, an empty frame)
  kRefuse,         // the window stays where it is
  kOpenInBrowser,  // refused here, handed to the system's URL opener (which checks its scope)
};

// What becomes of a navigation to `url` in the window whose page is
// `page_uri`. The UI lives in the only window: nothing but the app's own
// content may replace it, and the app opens no windows. A user's click that
// leads elsewhere goes to the browser; a script's or a redirect's is refused.
NavigationVerdict judge_navigation(std::string_view url, std::string_view page_uri,
                                   std::string_view own_origin, bool new_window, bool user_gesture);

}  // namespace ledgora
