/*
 * Drives the bridge from script message to reply, and from native events and channels to the
 * scripts sent to the page. The fixture registers small commands under names that the app's real
 * permission set knows, so authorization is tested together with dispatch. FakeHost stands in for
 * the window: posted tasks wait until a test runs them, and evaluated scripts are collected in
 * host_.scripts. That lets a test act between queuing and delivery, for example by replacing the
 * page.
 */
#include "lib/bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "lib/app_permissions.h"
#include "lib/testing/fake_bridge_host.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;

using test_support::FakeHost;

constexpr const char* kToken = "0123456789abcdef";
constexpr const char* kPage = "ledgora://localhost/customers/3";

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : bridge_("main", kToken, permissions_, table_, host_, "/tmp/data") {
    table_.add_sync("secret_get", [this](const Json& args, CommandContext&) -> Result<Json> {
      ++ran_;
      return Json("value of " + args.at("key").get<std::string>());
    });
    table_.add_sync("secret_set", [this](const Json&, CommandContext&) -> Result<Json> {
      ++ran_;
      return Json(nullptr);
    });
    // Throws instead of returning an error, to exercise the catch in Bridge::call().
    table_.add_sync("secret_delete", [](const Json&, CommandContext&) -> Result<Json> {
      throw std::runtime_error("boom");
    });
    table_.add_async("clerk_fetch", [this](const Json& args, CommandContext&) -> Result<Json> {
      worker_ran_ = true;
      return Json{{"status", 200}, {"url", args["request"]["url"]}};
    });
  }

  // Sends like the bridge script does and returns the reply once it arrived.
  Result<Json> send(const Json& message, const char* page = kPage) {
    std::optional<Result<Json>> reply;
    // The callback writes to a local variable by reference, so send() must not return before the
    // reply has arrived. An async reply arrives through a task on the host's loop, which
    // run_until() keeps turning.
    bridge_.on_message(message.dump(), page, [&](Result<Json> r) { reply.emplace(std::move(r)); });
    host_.run_until([&] { return reply.has_value(); });
    return std::move(*reply);
  }

  static Json call(const char* cmd, Json args) {
    return Json{{"token", kToken}, {"cmd", cmd}, {"args", std::move(args)}};
  }

  bridge::PermissionSet permissions_ = app_permissions();
  CommandTable table_;
  FakeHost host_;
  int ran_ = 0;
  // Atomic because a worker thread sets it while the test's thread reads it.
  std::atomic<bool> worker_ran_ = false;
  // Declared last: the bridge keeps references to the permissions, table and host above, and is
  // destroyed, with its workers, before them.
  Bridge bridge_;
};

TEST_F(BridgeTest, RunsAGrantedSyncCommandAndRepliesWithItsResult) {
  auto r = send(call("secret_get", {{"key", "clerk-client-token"}}));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, Json("value of clerk-client-token"));
}

TEST_F(BridgeTest, RunsAnAsyncCommandOnAWorkerAndRepliesOnTheMainLoop) {
  Json request = {{"url", "https://a.example/v1"}, {"method", "GET"}, {"headers", Json::array()}};
  auto r = send(call("clerk_fetch", {{"request", request}}));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(worker_ran_);
  EXPECT_EQ((*r)["url"], "https://a.example/v1");
}

TEST_F(BridgeTest, RefusesBeforeAnyCommandCodeRuns) {
  struct Refusal {
    Json message;
    const char* page;
    const char* error;
  };
  // The cases break one thing each: a required argument, the token (absent, then wrong in its last
  // digit), the page's origin, the command name and the "cmd" field. An absent and a wrong token
  // give the same error, as both make main_frame false.
  const Refusal cases[] = {
      {call("secret_set", {{"key", "k"}}), kPage,
       "invalid args for command secret_set: missing key value"},
      {Json{{"cmd", "secret_get"}, {"args", {{"key", "k"}}}}, kPage,
       "command secret_get not allowed outside the main frame"},
      {Json{{"token", "0123456789abcdee"}, {"cmd", "secret_get"}, {"args", {{"key", "k"}}}}, kPage,
       "command secret_get not allowed outside the main frame"},
      {call("secret_get", {{"key", "k"}}), "https://evil.example/page",
       "command secret_get not allowed from origin https://evil.example"},
      {call("no_such_command", Json::object()), kPage, "command no_such_command not found"},
      {Json{{"token", kToken}}, kPage, "malformed bridge message"},
  };
  for (const auto& c : cases) {
    auto r = send(c.message, c.page);
    ASSERT_FALSE(r.ok()) << c.message.dump();
    EXPECT_EQ(r.error().message, c.error);
  }
  // Both counting commands appear among the refused calls, so zero shows that neither handler was
  // entered.
  EXPECT_EQ(ran_, 0);
}

TEST_F(BridgeTest, TurnsAnEscapingExceptionIntoAnError) {
  auto r = send(call("secret_delete", {{"key", "k"}}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "command secret_delete failed: boom");
}

TEST_F(BridgeTest, EmitsToEveryListenerOfTheEventOnly) {
  const auto a = bridge_.events().listen("auth-callback", 11);
  bridge_.events().listen("auth-callback", 12);
  bridge_.events().listen("other", 13);
  // The quotes in the payload must arrive escaped, since the payload becomes part of a script's
  // source.
  bridge_.emit("auth-callback", Json("code=x&state=\"y\""));
  host_.run_pending();
  // Callbacks 11 and 12 are called; 13 listens to another event.
  ASSERT_EQ(host_.scripts.size(), 2u);
  // The exact text can be compared because nlohmann::json writes object keys in sorted order:
  // event, id, payload.
  EXPECT_EQ(host_.scripts[0],
            "window.__LEDGORA__&&window.__LEDGORA__._fire(11,{\"event\":\"auth-callback\",\"id\":" +
                std::to_string(a) + ",\"payload\":\"code=x&state=\\\"y\\\"\"})");
  EXPECT_NE(host_.scripts[1].find("_fire(12,"), std::string::npos);
}

TEST_F(BridgeTest, EmitsInvalidUtf8WithoutThrowing) {
  bridge_.events().listen("e", 1);
  // These two bytes are not valid UTF-8, and a plain dump() would throw on them.
  bridge_.emit("e", Json(std::string("\xff\xfe")));
  host_.run_pending();
  ASSERT_EQ(host_.scripts.size(), 1u);
}

TEST_F(BridgeTest, ChannelMessagesAreNumberedInOrderAndNothingFollowsTheClose) {
  bridge_.send_to_channel(4, Json{{"event", "Started"}});
  bridge_.send_to_channel(4, Json{{"event", "Progress"}});
  bridge_.close_channel(4);
  // Dropped when it is sent, since the close before it has already marked the channel closed.
  // Three scripts remain, with indexes 0, 1 and 2, the close taking the last one.
  bridge_.send_to_channel(4, Json{{"event", "Late"}});
  host_.run_pending();
  ASSERT_EQ(host_.scripts.size(), 3u);
  EXPECT_NE(host_.scripts[0].find("_fire(4,{\"index\":0,\"message\":{\"event\":\"Started\"}})"),
            std::string::npos);
  EXPECT_NE(host_.scripts[1].find("\"index\":1"), std::string::npos);
  EXPECT_NE(host_.scripts[2].find("{\"end\":true,\"index\":2}"), std::string::npos);
}

TEST_F(BridgeTest, ANewPageDropsListenersResourcesAndUndeliveredChannelMessages) {
  bridge_.events().listen("e", 1);
  struct Thing : Resource {};
  const auto rid = bridge_.resources().add(std::make_shared<Thing>());
  bridge_.send_to_channel(2, Json(1));  // queued for the old page
  // Raises the generation from 0 to 1 while the packet above still carries 0, so its task returns
  // without a script.
  bridge_.on_page_committed();
  host_.run_pending();
  // The listener was cleared with the old page, so this event reaches nobody.
  bridge_.emit("e", Json(nullptr));
  host_.run_pending();
  EXPECT_TRUE(host_.scripts.empty());
  EXPECT_FALSE(bridge_.resources().close(rid).ok());
}

TEST(OriginTest, IsSchemeAndAuthority) {
  EXPECT_EQ(origin_of("ledgora://localhost/a/b?c#d"), "ledgora://localhost");
  // Lowercasing the scheme lets origins compare equal however the URL spells it.
  EXPECT_EQ(origin_of("LEDGORA://localhost"), "ledgora://localhost");
  EXPECT_EQ(origin_of("http://127.0.0.1:8780/x"), "http://127.0.0.1:8780");
  EXPECT_EQ(origin_of("ledgora://localhost@evil.example/"), "null");
  // There is no "://" here, so there is no authority to take.
  EXPECT_EQ(origin_of("about:blank"), "null");
  EXPECT_EQ(origin_of(""), "null");
}

}  // namespace
}  // namespace ledgora
