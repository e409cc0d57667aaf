/*
 * Checks handle_request_line against a table of request lines, each with the exact answer and
 * query it must give. The expected answers are put together from literals instead of calls to
 * http_answer and callback_page, so a change to a header, the page or the length count makes a
 * test fail. One parameterised test runs for each table row, and no socket is involved.
 */
#include "auth_callback/request_handler.h"

#include <gtest/gtest.h>

namespace {

using auth_callback::handle_request_line;

// Written out by hand: the lengths count bytes, and each Turkish letter is two.
const std::string kDonePage =
    "<!doctype html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Ledgora</title></head>\n"
    "<body "
    "style=\"font-family:system-ui,sans-serif;display:grid;place-items:center;min-height:90vh;"
    "color:#3d342b;background:#fbfaf6\">\n"
    "<div style=\"text-align:center\"><h1 style=\"font-size:20px\">Giri\xC5\x9F "
    "tamamland\xC4\xB1</h1>"
    "<p>Bu sekmeyi kapat\xC4\xB1p Ledgora uygulamas\xC4\xB1na "
    "d\xC3\xB6nebilirsiniz.</p></div></body></html>";
// A hex escape takes in every hex digit that follows it, so in these literals each escaped letter
// is followed by a character that is not one, such as a blank, "<", "p" or "n". Keep to that, or
// split the literal, when changing the text.
const std::string kCancelPage =
    "<!doctype html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Ledgora</title></head>\n"
    "<body "
    "style=\"font-family:system-ui,sans-serif;display:grid;place-items:center;min-height:90vh;"
    "color:#3d342b;background:#fbfaf6\">\n"
    "<div style=\"text-align:center\"><h1 style=\"font-size:20px\">Giri\xC5\x9F iptal edildi</h1>"
    "<p>Bu sekmeyi kapatabilirsiniz.</p></div></body></html>";
const std::string kHeaders200 =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
const std::string kTail = "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
// Constants in one file are initialised from top to bottom, so the pieces joined here must stay
// defined above.
const std::string kDone = kHeaders200 + "384" + kTail + kDonePage;
// The lengths differ by 29 bytes: title and message take 18 and 58 bytes on the done page, 19 and
// 28 on the cancel page. Any change to the page text needs both numbers counted again.
const std::string kCancel = kHeaders200 + "355" + kTail + kCancelPage;
const std::string kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 0\r\n"
    "Cache-Control: no-store\r\nConnection: close\r\n\r\n";

// nullopt and an empty string are different expectations: no answer or no callback at all, against
// a callback whose query is empty.
struct Case {
  const char* name;
  std::string line;
  std::optional<std::string> answer;
  std::optional<std::string> query;
};

class RequestLineTest : public testing::TestWithParam<Case> {};

TEST_P(RequestLineTest, AnswersAndYields) {
  const auto outcome = handle_request_line(GetParam().line);
  EXPECT_EQ(outcome.answer, GetParam().answer);
  EXPECT_EQ(outcome.query, GetParam().query);
}

// 6013 bytes long. The handler has no length limit of its own; the cap is applied earlier, while
// the line is being read.
const std::string kLongQuery = "code=" + std::string(6000, 'a') + "&state=s";

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores. In "double_blank" the target ends at the second blank and is therefore empty,
// which gives a 404 instead of silence.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    testing::Values(
        Case{"callback", "GET /callback?code=c1&state=s1 HTTP/1.1\r\n", kDone, "code=c1&state=s1"},
        // Keys, values and their order untouched, percent escapes included.
        Case{"raw_query", "GET /callback?state=%2Fx&code=a+b&code=2 HTTP/1.1\r\n", kDone,
             "state=%2Fx&code=a+b&code=2"},
        Case{"cancelled", "GET /callback?error=access_denied&state=s HTTP/1.1\r\n", kCancel,
             "error=access_denied&state=s"},
        // A plain substring test: a key merely ending in "error" cancels too.
        Case{"suffix_error", "GET /callback?code=1&myerror=x HTTP/1.1\r\n", kCancel,
             "code=1&myerror=x"},
        Case{"empty_query", "GET /callback? HTTP/1.1\r\n", kDone, ""},
        // No further blank: the target runs to the end, line ending included.
        Case{"no_version", "GET /callback?code=1\r\n", kDone, "code=1\r\n"},
        Case{"eof_without_lf", "GET /callback?code=1", kDone, "code=1"},
        Case{"long_line", "GET /callback?" + kLongQuery + " HTTP/1.1\r\n", kDone, kLongQuery},
        Case{"favicon", "GET /favicon.ico HTTP/1.1\r\n", kNotFound, std::nullopt},
        Case{"no_question_mark", "GET /callback HTTP/1.1\r\n", kNotFound, std::nullopt},
        Case{"path_continues", "GET /callback/x?code=1 HTTP/1.1\r\n", kNotFound, std::nullopt},
        Case{"capital_path", "GET /Callback?code=1 HTTP/1.1\r\n", kNotFound, std::nullopt},
        Case{"absolute_form", "GET http://127.0.0.1/callback?code=1 HTTP/1.1\r\n", kNotFound,
             std::nullopt},
        Case{"double_blank", "GET  /callback?code=1 HTTP/1.1\r\n", kNotFound, std::nullopt},
        Case{"post", "POST /callback?code=1 HTTP/1.1\r\n", std::nullopt, std::nullopt},
        Case{"lower_get", "get /callback?code=1 HTTP/1.1\r\n", std::nullopt, std::nullopt},
        Case{"tab_after_get", "GET\t/callback?code=1 HTTP/1.1\r\n", std::nullopt, std::nullopt},
        Case{"too_short", "GET", std::nullopt, std::nullopt},
        Case{"empty", "", std::nullopt, std::nullopt},
        Case{"not_utf8", "GET /callback?code=\xFF HTTP/1.1\r\n", std::nullopt, std::nullopt},
        // Valid UTF-8 in the query passes through undecoded.
        Case{"utf8_query", "GET /callback?ad=\xC5\x9F HTTP/1.1\r\n", kDone, "ad=\xC5\x9F"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
