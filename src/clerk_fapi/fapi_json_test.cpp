/*
 * Feeds parsed JSON to request_from_json and compares the resulting fields or the full error
 * message, then compares the dumped text of response_to_json, where key order counts.
 */
#include "clerk_fapi/fapi_json.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The repeated x-a must survive as two pairs in order, and the unknown key "extra" must not cause
// an error.
TEST(FapiJsonTest, ReadsFullRequest) {
  const auto request = clerk_fapi::request_from_json(json::parse(R"({
    "url": "https://clerk.example/v1/client?_is_native=1",
    "method": "POST",
    "headers": [["authorization", "tok"], ["x-a", "1"], ["x-a", "2"]],
    "body": [0, 123, 255],
    "extra": true
  })"));
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request->url, "https://clerk.example/v1/client?_is_native=1");
  EXPECT_EQ(request->method, "POST");
  const clerk_fapi::HeaderList expected{{"authorization", "tok"}, {"x-a", "1"}, {"x-a", "2"}};
  EXPECT_EQ(request->headers, expected);
  ASSERT_TRUE(request->body.has_value());
  // The body numbers 0, 123 and 255 become the bytes 00, 7B and FF. The length 3 is needed because
  // the first byte is a NUL, which would otherwise end the string at once.
  EXPECT_EQ(*request->body, std::string("\x00\x7B\xFF", 3));
}

// Missing and null both give an empty optional, while [] gives an optional that holds an empty
// string, so a caller can ask for a body of zero bytes.
TEST(FapiJsonTest, AbsentNullAndEmptyBodiesDiffer) {
  const auto absent =
      clerk_fapi::request_from_json(json::parse(R"({"url": "u", "method": "GET", "headers": []})"));
  const auto null = clerk_fapi::request_from_json(
      json::parse(R"({"url": "u", "method": "GET", "headers": [], "body": null})"));
  const auto empty = clerk_fapi::request_from_json(
      json::parse(R"({"url": "u", "method": "POST", "headers": [], "body": []})"));
  // Fatal, since the lines below dereference all three results.
  ASSERT_TRUE(absent.ok() && null.ok() && empty.ok());
  EXPECT_FALSE(absent->body.has_value());
  EXPECT_FALSE(null->body.has_value());
  ASSERT_TRUE(empty->body.has_value());
  EXPECT_TRUE(empty->body->empty());
}

// The json text must be well-formed, as json::parse throws on a syntax error; the cases are wrong
// only in shape or type.
struct BadCase {
  const char* json;
  const char* error;
};

class FapiJsonRejectTest : public testing::TestWithParam<BadCase> {};

TEST_P(FapiJsonRejectTest, RejectsWithFieldNamed) {
  const auto request = clerk_fapi::request_from_json(json::parse(GetParam().json));
  ASSERT_FALSE(request.ok()) << GetParam().json;
  EXPECT_EQ(request.error().message, GetParam().error);
}

// Apart from the first, each case has a single fault, so the reading order of the fields does not
// affect which message appears. The index in a message counts from 0: [1, 256] passes its first
// byte and fails at body[1]. The last three bodies try a negative number, a fraction and a
// boolean.
INSTANTIATE_TEST_SUITE_P(
    Cases, FapiJsonRejectTest,
    testing::Values(BadCase{R"([])", "request: expected an object"},
                    BadCase{R"({"method": "GET", "headers": []})", "request.url: missing"},
                    BadCase{R"({"url": 1, "method": "GET", "headers": []})",
                            "request.url: expected text"},
                    BadCase{R"({"url": "u", "headers": []})", "request.method: missing"},
                    BadCase{R"({"url": "u", "method": "GET"})", "request.headers: missing"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": {"a": "b"}})",
                            "request.headers: expected a list of [name, value] pairs"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [["a"]]})",
                            "request.headers[0]: expected a [name, value] pair of texts"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [["a", "b"], ["a", 1]]})",
                            "request.headers[1]: expected a [name, value] pair of texts"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [], "body": "abc"})",
                            "request.body: expected a list of bytes or null"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [], "body": [1, 256]})",
                            "request.body[1]: expected an integer 0-255"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [], "body": [-1]})",
                            "request.body[0]: expected an integer 0-255"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [], "body": [1.5]})",
                            "request.body[0]: expected an integer 0-255"},
                    BadCase{R"({"url": "u", "method": "GET", "headers": [], "body": [true]})",
                            "request.body[0]: expected an integer 0-255"}));

TEST(FapiJsonTest, ResponseKeysInOrderWithPairs) {
  const clerk_fapi::FapiResponse response{
      401, {{"set-cookie", "a=1"}, {"set-cookie", "b=2"}}, "{\"errors\":[]}"};
  // ordered_json keeps insertion order, whereas plain json would sort the keys to body, headers,
  // status. The body stays a text with escaped quotes and is not nested as JSON.
  EXPECT_EQ(
      clerk_fapi::response_to_json(response).dump(),
      R"({"status":401,"headers":[["set-cookie","a=1"],["set-cookie","b=2"]],"body":"{\"errors\":[]}"})");
}

}  // namespace
