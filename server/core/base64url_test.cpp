#include "base64url.h"

#include <gtest/gtest.h>

namespace ledgora::server {
namespace {

TEST(Base64Url, RoundTripsEveryRemainderWithoutPadding) {
  struct Case {
    std::string raw, encoded;
  };
  const Case cases[] = {{"", ""},        {"f", "Zg"},         {"fo", "Zm8"},
                        {"foo", "Zm9v"}, {"\xfb\xff", "-_8"}, {"\xff\xfe\xfd", "__79"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64url_encode(c.raw), c.encoded);
    auto decoded = base64url_decode(c.encoded);
    ASSERT_TRUE(decoded.ok()) << c.encoded;
    EXPECT_EQ(decoded.value(), c.raw);
  }
}

TEST(Base64Url, RejectsPaddingForeignCharactersAndImpossibleLength) {
  for (const char* bad : {"Zg==", "Zm+v", "Zm/v", "abcde", "a b"}) {
    EXPECT_FALSE(base64url_decode(bad).ok()) << bad;
  }
}

TEST(Base64Url, ChecksLengthAndAlphabet) {
  EXPECT_TRUE(is_base64url("abc-_9", 6));
  EXPECT_FALSE(is_base64url("abc-_9", 5));
  EXPECT_FALSE(is_base64url("abc=_9", 6));
}

}  // namespace
}  // namespace ledgora::server
