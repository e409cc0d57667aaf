/*
 * Checks both functions against tables of URLs, with one app origin throughout. The first table
 * varies the page along with the URL, because a data: URL is judged by its page; the second keeps
 * the app's own page and varies the new-window and click flags.
 */
#include "lib/download_source.h"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

// An origin has no path or trailing slash; it has to equal the result of origin_of() exactly.
constexpr std::string_view kOwn = "ledgora://localhost";
constexpr std::string_view kOwnPage = "ledgora://localhost/transactions?page=2";

TEST(DownloadSourceTest, OwnContentIsTheOriginAndWhatItsPageMade) {
  const struct {
    const char* url;
    std::string_view page;
    bool own;
  } cases[] = {
      {"ledgora://localhost/exports/a.xlsx", kOwnPage, true},
      {"ledgora://localhost", "", true},
      {"blob:ledgora://localhost/8b1c6f0e-1d2a-4c1e-9f0e-2b7d3c4a5e6f", kOwnPage, true},
      {"BLOB:ledgora://localhost/8b1c", kOwnPage, true},
      // A blob names its creator; the page it is opened from does not matter.
      {"blob:ledgora://localhost/8b1c", "", true},
      {"blob:https://evil.example/8b1c", kOwnPage, false},
      {"blob:null/8b1c", kOwnPage, false},
      {"blob:", kOwnPage, false},
      {"data:application/octet-stream;base64,AAEC", kOwnPage, true},
      {"Data:text/plain,hi", kOwnPage, true},
      {"data:text/plain,hi", "https://evil.example/", false},
      {"data:text/plain,hi", "", false},
      {"https://evil.example/rapor.xlsx", kOwnPage, false},
      {"http://127.0.0.1:8780/export", kOwnPage, false},
      {"ledgora://localhost.evil.example/a", kOwnPage, false},
      {"ledgora://localhost:8080/a", kOwnPage, false},
      {"ledgora://user@localhost/a", kOwnPage, false},
      {"file:///etc/passwd", kOwnPage, false},
      {"", kOwnPage, false},
  };
  for (const auto& c : cases) {
    // The page is printed too, since the same data: URL is own content on one page and foreign on
    // another.
    EXPECT_EQ(is_own_content_url(c.url, c.page, kOwn), c.own) << c.url << " on " << c.page;
  }
}

TEST(DownloadSourceTest, OnlyOwnContentReplacesThePageAndOnlyClicksLeaveForTheBrowser) {
  using enum NavigationVerdict;
  const struct {
    const char* url;
    bool new_window;
    bool gesture;
    NavigationVerdict verdict;
  } cases[] = {
      {"ledgora://localhost/customers/3", false, false, kFollow},
      {"ledgora://localhost/customers/3", false, true, kFollow},
      {"blob:ledgora://localhost/8b1c", false, true, kFollow},
      {"data:text/csv,a", false, false, kFollow},
      {"about:blank", false, false, kFollow},
      // A script or a redirect sending the only window elsewhere.
      {"https://evil.example/", false, false, kRefuse},
      {"http://127.0.0.1:8782/desktop/authorize", false, false, kRefuse},
      {"file:///etc/passwd", false, false, kRefuse},
      {"ledgora://localhost.evil.example/", false, false, kRefuse},
      // A click on a link elsewhere: the browser (the opener checks its scope).
      {"https://ledgora.example/yardim", false, true, kOpenInBrowser},
      {"mailto:destek@ledgora.example", false, true, kOpenInBrowser},
      // The app opens no windows; a clicked one elsewhere goes to the browser.
      {"https://ledgora.example/yardim", true, true, kOpenInBrowser},
      {"https://evil.example/", true, false, kRefuse},
      {"ledgora://localhost/customers/3", true, true, kRefuse},
      {"about:blank", true, false, kRefuse},
  };
  for (const auto& c : cases) {
    // The page is the app's own in every case, which is why the data: URL counts as own content
    // and is followed. The message spells out both flags, so that cases with the same URL can be
    // told apart.
    EXPECT_EQ(judge_navigation(c.url, kOwnPage, kOwn, c.new_window, c.gesture), c.verdict)
        << c.url << (c.new_window ? " in a new window" : "") << (c.gesture ? " by a click" : "");
  }
}

}  // namespace
}  // namespace ledgora
