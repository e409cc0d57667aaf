/*
 * Runs the program's real permission set against a table of calls and checks the exact refusal
 * text, without a bridge, window or command behind it. A Case describes a sender, a command,
 * whether that command exists and its arguments; one parameterized test feeds them to authorize.
 * Cases that use kMain get past the sender checks, so their result comes from the later steps:
 * existence, grant, argument table and scope. Two plain tests follow, one asking for grants by
 * name and one for the wildcard matcher.
 */
#include "lib/permissions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lib/app_context.h"
#include "lib/app_permissions.h"
#include "lib/url_scope.h"

namespace ledgora::bridge {
namespace {

using Json = nlohmann::json;

// A sender that meets the window, frame and origin rules; the refused-sender cases differ from it
// in one field at a time.
const Sender kMain{"main", true, "ledgora://localhost"};

// Builds clerk_fetch arguments that are valid except for what the caller puts in body. A braced
// list becomes a JSON array, so {97, 256} arrives as request.body = [97, 256] and the error names
// index 1, while nullptr gives a body key holding null.
Json fapi_request(Json body) {
  // The header list is spelled with Json::array because a bare braced list of string pairs would
  // turn into an object, and the argument table expects an array of two-element arrays.
  Json request = {{"url", "https://127.0.0.1:8781/v1/client"},
                  {"method", "GET"},
                  {"headers", Json::array({Json::array({"accept", "application/json"})})}};
  // A discarded value means no body at all: the key is left out, which is a different case from a
  // body that is null. Both are accepted.
  if (!body.is_discarded()) request["body"] = std::move(body);
  return Json{{"request", request}};
}

// One row of the table. Members are filled by position, so the order of fields here must match the
// rows below.
struct Case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Sender sender;
  const char* command;
  // Set by hand instead of being looked up in a command table: true with a missing grant gives
  // "not allowed", false gives "not found".
  bool known;
  Json args;
  const char* error;  // nullptr: allowed
};

class AppPermissionsTest : public ::testing::TestWithParam<Case> {};

// The set is built anew for each case and no command is executed; the verdict of authorize is what
// counts.
TEST_P(AppPermissionsTest, DecidesBeforeAnyCommandRuns) {
  const Case& c = GetParam();
  const PermissionSet permissions = app_permissions();
  Status st = permissions.authorize(c.sender, c.command, c.known, c.args);
  if (c.error == nullptr) {
    // The message is streamed only when the expectation fails, so error() is not asked of a Status
    // that is ok.
    EXPECT_TRUE(st.ok()) << st.error().message;
  } else {
    // Stops here if the call was allowed after all, since the next line needs an error to read.
    ASSERT_FALSE(st.ok());
    // Compared in full, so rewording a message in the permission code, the argument table or a
    // scope means updating these rows.
    EXPECT_EQ(st.error().message, c.error);
  }
}

// The rows pin the order of checks as well as the texts. The unknown command from a remote origin
// is refused for its origin, not as "not found", and process_exit, which is marked as existing, is
// refused for its missing grant. In the argument rows a null secret value counts as missing, while
// a null body passes. Paths show where a value sits: headers [["a", 1]] fails at
// request.headers[0][1]. Scope refusals carry their own text without the "invalid args" prefix, as
// with https:/x, which has one slash too few.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppPermissionsTest,
    ::testing::Values(
        // Who may call.
        Case{"main_frame_of_main", kMain, "secret_get", true, {{"key", "k"}}, nullptr},
        Case{"other_window",
             {"settings", true, "ledgora://localhost"},
             "secret_get",
             true,
             {{"key", "k"}},
             "command secret_get not allowed on window settings"},
        Case{"subframe_or_page_script",
             {"main", false, "ledgora://localhost"},
             "secret_get",
             true,
             {{"key", "k"}},
             "command secret_get not allowed outside the main frame"},
        Case{"remote_origin",
             {"main", true, "https://evil.example"},
             "secret_get",
             true,
             {{"key", "k"}},
             "command secret_get not allowed from origin https://evil.example"},
        Case{"remote_origin_unknown_command",
             {"main", true, "https://evil.example"},
             "nope",
             false,
             Json::object(),
             "command nope not allowed from origin https://evil.example"},
        // Which commands.
        Case{"unknown_command", kMain, "fs_read_file", false, Json::object(),
             "command fs_read_file not found"},
        Case{"exit_not_granted",
             kMain,
             "process_exit",
             true,
             {{"code", 0}},
             "command process_exit not allowed by the permission set"},
        Case{"restart_granted", kMain, "process_restart", true, Json::object(), nullptr},
        Case{"auth_callback_listen_no_args", kMain, "auth_callback_listen", true, Json::object(),
             nullptr},
        // Argument tables.
        Case{"args_not_an_object", kMain, "secret_get", true, Json::array({"k"}),
             "invalid args for command secret_get: arguments must be an object"},
        Case{"secret_set_without_value",
             kMain,
             "secret_set",
             true,
             {{"key", "k"}},
             "invalid args for command secret_set: missing key value"},
        Case{"secret_set_null_value",
             kMain,
             "secret_set",
             true,
             {{"key", "k"}, {"value", nullptr}},
             "invalid args for command secret_set: missing key value"},
        Case{"secret_get_wrong_type",
             kMain,
             "secret_get",
             true,
             {{"key", 5}},
             "invalid args for command secret_get: key must be a string"},
        Case{"clerk_fetch_without_body", kMain, "clerk_fetch", true,
             fapi_request(Json::value_t::discarded), nullptr},
        Case{"clerk_fetch_null_body", kMain, "clerk_fetch", true, fapi_request(nullptr), nullptr},
        Case{"clerk_fetch_bytes", kMain, "clerk_fetch", true, fapi_request({0, 97, 255}), nullptr},
        Case{"clerk_fetch_byte_256", kMain, "clerk_fetch", true, fapi_request({97, 256}),
             "invalid args for command clerk_fetch: request.body[1] must be an integer 0-255"},
        Case{"clerk_fetch_negative_byte", kMain, "clerk_fetch", true, fapi_request({-1}),
             "invalid args for command clerk_fetch: request.body[0] must be an integer 0-255"},
        Case{"clerk_fetch_fraction_byte", kMain, "clerk_fetch", true, fapi_request({1.5}),
             "invalid args for command clerk_fetch: request.body[0] must be an integer 0-255"},
        Case{"clerk_fetch_body_string", kMain, "clerk_fetch", true, fapi_request("abc"),
             "invalid args for command clerk_fetch: request.body must be an array"},
        Case{"clerk_fetch_missing_url",
             kMain,
             "clerk_fetch",
             true,
             {{"request", {{"method", "GET"}, {"headers", Json::array()}}}},
             "invalid args for command clerk_fetch: missing key request.url"},
        Case{"clerk_fetch_header_not_a_pair",
             kMain,
             "clerk_fetch",
             true,
             {{"request",
               {{"url", "u"}, {"method", "GET"}, {"headers", Json::array({Json::array({"a"})})}}}},
             "invalid args for command clerk_fetch: request.headers[0] must be an array of 2"},
        Case{"clerk_fetch_header_value_number",
             kMain,
             "clerk_fetch",
             true,
             {{"request",
               {{"url", "u"},
                {"method", "GET"},
                {"headers", Json::array({Json::array({"a", 1})})}}}},
             "invalid args for command clerk_fetch: request.headers[0][1] must be a string"},
        // The opener's scope.
        Case{"open_https",
             kMain,
             "opener_open_url",
             true,
             {{"url", "https://ledgora.example/x"}},
             nullptr},
        Case{"open_http",
             kMain,
             "opener_open_url",
             true,
             {{"url", "http://127.0.0.1:8782/a?b=c"}},
             nullptr},
        Case{"open_mailto",
             kMain,
             "opener_open_url",
             true,
             {{"url", "mailto:destek@ledgora.example"}},
             nullptr},
        Case{"open_tel", kMain, "opener_open_url", true, {{"url", "tel:+905551112233"}}, nullptr},
        Case{"open_upper_case_scheme",
             kMain,
             "opener_open_url",
             true,
             {{"url", "HTTPS://x.example"}},
             nullptr},
        Case{"open_file",
             kMain,
             "opener_open_url",
             true,
             {{"url", "file:///etc/passwd"}},
             "url not allowed by the opener scope: file:///etc/passwd"},
        Case{"open_javascript",
             kMain,
             "opener_open_url",
             true,
             {{"url", "javascript:alert(1)"}},
             "url not allowed by the opener scope: javascript:alert(1)"},
        Case{"open_scheme_lookalike",
             kMain,
             "opener_open_url",
             true,
             {{"url", "https:/x"}},
             "url not allowed by the opener scope: https:/x"},
        Case{"open_with_control_character",
             kMain,
             "opener_open_url",
             true,
             {{"url", "https://x.example/\n--x"}},
             "url not allowed by the opener scope: https://x.example/\n--x"},
        Case{"open_with_chosen_app",
             kMain,
             "opener_open_url",
             true,
             {{"url", "https://x.example"}, {"with", "firefox"}},
             "opening a url with a chosen application is not supported"},
        // Events.
        Case{"listen",
             kMain,
             "event_listen",
             true,
             {{"event", "auth-callback"}, {"target", "any"}, {"handler", 3}},
             nullptr},
        Case{"listen_bad_event_name",
             kMain,
             "event_listen",
             true,
             {{"event", "a b"}, {"handler", 3}},
             "event name must include only alphanumeric characters, '-', '/', ':' and '_'"},
        Case{"listen_handler_not_integer",
             kMain,
             "event_listen",
             true,
             {{"event", "x"}, {"handler", "3"}},
             "invalid args for command event_listen: handler must be an integer 1-4294967295"},
        // Updater.
        Case{"updater_check", kMain, "updater_check", true, Json::object(), nullptr},
        Case{"updater_check_from_remote_origin",
             {"main", true, "https://evil.example"},
             "updater_check",
             true,
             Json::object(),
             "command updater_check not allowed from origin https://evil.example"},
        Case{"download_and_install",
             kMain,
             "updater_download_and_install",
             true,
             {{"rid", 4}, {"onEvent", {{"__channel__", 9}}}},
             nullptr},
        Case{"download_and_install_without_channel",
             kMain,
             "updater_download_and_install",
             true,
             {{"rid", 4}},
             "invalid args for command updater_download_and_install: missing key onEvent"},
        Case{"install_without_bytes",
             kMain,
             "updater_install",
             true,
             {{"rid", 4}},
             "invalid args for command updater_install: missing key bytesRid"},
        Case{"close_resource_zero",
             kMain,
             "resources_close",
             true,
             {{"rid", 0}},
             "invalid args for command resources_close: rid must be an integer 1-4294967295"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Asks by name alone, without sender or arguments, which also covers secret_delete, a command that
// has no row in the table above.
TEST(PermissionSetTest, GrantsTheFiveOwnCommandsAndNoExit) {
  const PermissionSet permissions = app_permissions();
  for (const char* name :
       {"clerk_fetch", "secret_get", "secret_set", "secret_delete", "auth_callback_listen"}) {
    EXPECT_TRUE(permissions.grants(name)) << name;
  }
  EXPECT_FALSE(permissions.grants("process_exit"));
  EXPECT_FALSE(permissions.grants("window_close"));
}

TEST(GlobMatchTest, StarMatchesAnyRun) {
  // A star may match nothing: the text ends right after the slashes.
  EXPECT_TRUE(glob_match("https://*", "https://"));
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  // The pattern has to cover the text to its end, and here nothing is left to match the final c.
  EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
  // Differs at the fifth character, s against a colon, before the star is reached.
  EXPECT_FALSE(glob_match("https://*", "http://x"));
}

}  // namespace
}  // namespace ledgora::bridge
