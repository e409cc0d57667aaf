/*
 * Hands parse_stack_options argument lists without the program name and checks the options or the
 * failure that comes back. The tests cover a command on its own, flags that replace the defaults,
 * and argument lists that must fail.
 */
#include "stack_options.h"

#include <gtest/gtest.h>

#include "ledgora/build_settings.h"

namespace ledgora::server {
namespace {

TEST(StackOptions, DefaultsComeFromTheBuildSettings) {
  auto o = parse_stack_options({"serve"});
  ASSERT_TRUE(o.ok()) << o.error().message;
  // std::stoi takes a std::string, so the setting is converted before the comparison.
  EXPECT_EQ(o->auth_port, std::stoi(std::string(settings::kSERVER_AUTH_PORT)));
  EXPECT_EQ(o->api_port, std::stoi(std::string(settings::kSERVER_API_PORT)));
  EXPECT_EQ(o->data_dir, std::string(settings::kSERVER_DATA_DIR));
  EXPECT_EQ(o->auth.password_min_length, 8);
  EXPECT_FALSE(o->auth.google_enabled);
}

TEST(StackOptions, FlagsOverrideAndSwitchInstanceSettings) {
  auto o = parse_stack_options({"serve", "--data", "/tmp/x", "--auth-port", "0", "--web-port",
                                "9000", "--password-min-length", "0", "--google", "--usernames",
                                "--reverification-max-age", "30"});
  ASSERT_TRUE(o.ok()) << o.error().message;
  EXPECT_EQ(o->data_dir, "/tmp/x");
  // An explicit 0 has to survive as 0 and not fall back to the build setting, because it asks for
  // a free port.
  EXPECT_EQ(o->auth_port, 0);
  EXPECT_EQ(o->web_port, 9000);
  EXPECT_EQ(o->auth.password_min_length, 8) << "0 means unset, which means 8";
  EXPECT_TRUE(o->auth.google_enabled);
  EXPECT_TRUE(o->auth.usernames_enabled);
  EXPECT_EQ(o->auth.reverification_max_age_seconds, 30);
  auto seed = parse_stack_options({"seed", "--demo"});
  ASSERT_TRUE(seed.ok());
  EXPECT_TRUE(seed->demo);
}

TEST(StackOptions, RejectsWhatItDoesNotUnderstand) {
  // In order: no command, an unknown command, a flag without its value, a port above 65535, a
  // negative port, an unknown flag, an empty directory and a length that is not a number.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"start"},
                                                     {"serve", "--auth-port"},
                                                     {"serve", "--auth-port", "70000"},
                                                     {"serve", "--auth-port", "-1"},
                                                     {"serve", "--bogus"},
                                                     {"serve", "--data", ""},
                                                     {"serve", "--password-min-length", "x"}};
  for (const auto& args : bad)
    EXPECT_FALSE(parse_stack_options(args).ok()) << ::testing::PrintToString(args);
}

}  // namespace
}  // namespace ledgora::server
