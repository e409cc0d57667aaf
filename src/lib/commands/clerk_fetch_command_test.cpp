// clerk_fetch as the UI calls it, through the bridge: calls overlap freely,
// so stalled ones never hold up the next.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "clerk_fapi/testing/silent_server.h"
#include "lib/app_permissions.h"
#include "lib/bridge.h"
#include "lib/commands/own_commands.h"
#include "lib/testing/fake_bridge_host.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789abcdef";
constexpr const char* kPage = "ledgora://localhost/";

// A loopback port nothing listens on: bind, read it, close.
int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class ClerkFetchCommandTest : public ::testing::Test {
 protected:
  ClerkFetchCommandTest() { commands::register_clerk_fetch(table_); }

  void fetch(const std::string& url, std::optional<Result<Json>>& reply) {
    const Json request = {{"url", url}, {"method", "GET"}, {"headers", Json::array()}};
    const Json message = {
        {"token", kToken}, {"cmd", "clerk_fetch"}, {"args", {{"request", request}}}};
    bridge_.on_message(message.dump(), kPage,
                       [&reply](Result<Json> result) { reply.emplace(std::move(result)); });
  }

  bridge::PermissionSet permissions_ = app_permissions();
  CommandTable table_;
  test_support::FakeHost host_;
  Bridge bridge_{"main", kToken, permissions_, table_, host_, "/tmp/data"};
  // Declared last, so it ends first: closing its connections lets the
  // stalled calls finish before the bridge waits for its threads.
  clerk_fapi::testing::SilentServer stalled_;
};

TEST_F(ClerkFetchCommandTest, TwoStalledCallsDoNotDelayAThird) {
  std::optional<Result<Json>> first, second, third;
  fetch(stalled_.url("/v1/client?_is_native=1"), first);
  fetch(stalled_.url("/v1/environment?_is_native=1"), second);
  for (int i = 0; i < 200 && stalled_.accepted() < 2; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_EQ(stalled_.accepted(), 2) << "the first two calls did not reach the server";

  fetch("https://127.0.0.1:" + std::to_string(free_port()) + "/v1/client", third);
  ASSERT_TRUE(host_.run_until([&] { return third.has_value(); }, 10s))
      << "the third call waited behind the stalled ones";
  ASSERT_FALSE(third->ok());
  EXPECT_TRUE(third->error().message.starts_with("Couldn't connect to server"))
      << third->error().message;
  EXPECT_FALSE(first.has_value());
  EXPECT_FALSE(second.has_value());
}

}  // namespace
}  // namespace ledgora
