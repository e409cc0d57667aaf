/*
 * Pins the encoder to known texts, checks that the decoder undoes it, and checks that malformed
 * text is refused with the matching reason.
 */
#include "base64url.h"

#include <gtest/gtest.h>

namespace ledgora::server {
namespace {

TEST(Base64Url, RoundTripsEveryRemainderWithoutPadding) {
  struct Case {
    std::string raw, encoded;
  };
  // The last two rows reach the URL-safe characters: bytes fb ff split into the values 62, 63 and
  // 60, written "-_8".
  const Case cases[] = {{"", ""},        {"f", "Zg"},         {"fo", "Zm8"},
                        {"foo", "Zm9v"}, {"\xfb\xff", "-_8"}, {"\xff\xfe\xfd", "__79"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64url_encode(c.raw), c.encoded);
    auto decoded = base64url_decode(c.encoded);
    ASSERT_TRUE(decoded.ok()) << c.encoded;
    EXPECT_EQ(decoded.value(), c.raw);
  }
}

TEST(Base64Url, RejectsWhatEncodeNeverWrites) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Five characters leave six bits over, too few for a byte. "Zh" differs from the valid "Zg" only
  // in the low four bits, which belong to no byte; "Zm9" does so in the low two.
  const Case cases[] = {{"Zg==", "outside the alphabet"},
                        {"Zm+v", "outside the alphabet"},
                        {"Zm/v", "outside the alphabet"},
                        {"a b", "outside the alphabet"},
                        {"Zm9v\n", "outside the alphabet"},
                        {"abcde", "impossible length"},
                        {"Zh", "trailing bits"},
                        {"Zm9", "trailing bits"}};
  for (const auto& c : cases) {
    auto decoded = base64url_decode(c.text);
    ASSERT_FALSE(decoded.ok()) << c.text;
    EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos)
        << c.text << ": " << decoded.error().message;
  }
}

TEST(Base64Url, RoundTripsBinaryOfEveryLength) {
  std::string bytes;
  for (int n = 0; n < 70; ++n) {
    auto decoded = base64url_decode(base64url_encode(bytes));
    ASSERT_TRUE(decoded.ok()) << n;
    EXPECT_EQ(decoded.value(), bytes);
    // Grows the input after each check, so lengths 0 to 69 are covered. The cast keeps the low
    // eight bits: 200, 237, then 274 becomes 18.
    bytes += char(n * 37 + 200);
  }
}

TEST(Base64Url, ChecksLengthAndAlphabet) {
  EXPECT_TRUE(is_base64url("abc-_9", 6));
  EXPECT_FALSE(is_base64url("abc-_9", 5));
  // The length is right here, so only the alphabet check can refuse it.
  EXPECT_FALSE(is_base64url("abc=_9", 6));
}

}  // namespace
}  // namespace ledgora::server
