/*
 * Checks the registered services through the bridge, with fake window and shell objects in place
 * of a real desktop. The fixture registers commands the way start-up does, then call() dispatches
 * by name as the main frame, so a request meets the real permission set before its handler. The
 * fake shell runs posted tasks at once, and call() expects the answer to be there when dispatch
 * returns. Besides the replies, tests look at state held by the bridge, such as its listeners and
 * resources.
 */
#include "lib/services.h"

#include <gtest/gtest.h>

#include <optional>

#include "lib/app_permissions.h"
#include "lib/close_guard.h"
#include "lib/commands/own_commands.h"
#include "lib/commands/print_paper_command.h"
#include "lib/commands/print_to_pdf_command.h"
#include "lib/commands/updater_commands.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;

// Gives fixed answers, apart from maximized, which toggle_maximize flips. Inner and outer heights
// differ (800 and 826), so a mix-up of the two would show.
class FakeWindow final : public platform::Window {
 public:
  const std::string& label() const override { return label_; }
  platform::Size inner_size() const override { return {1280, 800}; }
  platform::Size outer_size() const override { return {1280, 826}; }
  platform::Position outer_position() const override { return {320, 187}; }
  double scale_factor() const override { return 2.0; }
  std::string title() const override { return "Ledgora"; }
  std::string theme() const override { return "dark"; }
  // Flags that are not named keep their defaults; the query test expects false for fullscreen.
  platform::WindowState state() const override { return {.focused = true, .maximized = maximized}; }
  void present() override {}
  void toggle_maximize() override { maximized = !maximized; }
  Status start_dragging() override { return make_error("no mouse button is pressed"); }

  bool maximized = false;

 private:
  std::string label_ = "main";
};

// Plays both the shell and the bridge's host, so host() returns the object itself.
class FakeShell final : public platform::Shell, public BridgeHost {
 public:
  BridgeHost& host() override { return *this; }
  Status open_main_window(platform::MessageSink&) override { return {}; }
  platform::Window& main_window() override { return window; }
  void run() override {}
  void evaluate_script(const std::string&) override {}
  void focus_window() override {}
  // Runs the task before returning, so there is no queue to drain.
  void post_to_main(std::function<void()> task) override { task(); }

  FakeWindow window;
};

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() : bridge_("main", "t", permissions_, table_, shell_, "", 1) {
    commands::register_own_commands(table_);
    commands::register_print_paper(table_);  // as run() does
    register_platform_services(table_, bridge_, shell_, identity_);
    register_process_service(table_);
    register_close_commands(table_, close_guard_);  // as Application::build does
    commands::register_print_to_pdf(table_);        // as run() does with --automation
    // As the setup hook does.
    EXPECT_TRUE(commands::register_updater(table_, {.endpoints = {"https://127.0.0.1:1/x"}}).ok());
  }

  Result<Json> call(const char* name, Json args = Json::object()) {
    std::optional<Result<Json>> reply;
    // This sender satisfies the capability, so a refusal here is about the command or its
    // arguments.
    bridge_.dispatch({"main", true, "ledgora://localhost"}, name, args,
                     [&](Result<Json> r) { reply.emplace(std::move(r)); });
    EXPECT_TRUE(reply.has_value()) << name << " answered asynchronously";
    // A missing reply becomes an error result, so the test goes on to a plain failure instead of
    // reading an empty optional.
    return reply ? std::move(*reply) : Result<Json>(make_error("no reply"));
  }

  AppIdentity identity_{
      .product_name = "Ledgora", .version_text = "0.2.0", .identifier = "tr.com.ledgora.desktop"};
  bridge::PermissionSet permissions_ = app_permissions();
  CommandTable table_;
  CloseGuard close_guard_{[] {}};
  FakeShell shell_;
  // Built from members above, so it has to stay declared after them: members are constructed in
  // declaration order.
  Bridge bridge_;
};

TEST_F(ServicesTest, EveryGrantedCommandIsRegistered) {
  // Catches a grant whose name is misspelled or whose command was not registered; authorize would
  // answer "not found" for it.
  for (const auto& grant : permissions_.granted()) {
    EXPECT_TRUE(table_.contains(grant.name)) << grant.name << " is granted but does not exist";
  }
  EXPECT_TRUE(table_.contains("process_exit"));  // exists, and is refused as not allowed
}

TEST_F(ServicesTest, WindowAndAppQueriesAnswerFromTheMainWindowAndIdentity) {
  const std::pair<const char*, Json> cases[] = {
      {"window_inner_size", Json{{"width", 1280}, {"height", 800}}},
      {"window_outer_position", Json{{"x", 320}, {"y", 187}}},
      {"window_scale_factor", Json(2.0)},
      {"window_theme", Json("dark")},
      {"window_is_focused", Json(true)},
      {"window_is_fullscreen", Json(false)},
      {"app_name", Json("Ledgora")},
      {"app_version", Json("0.2.0")},
      {"app_identifier", Json("tr.com.ledgora.desktop")},
  };
  for (const auto& [name, expected] : cases) {
    auto r = call(name);
    // ASSERT keeps *r from being read when the call failed.
    ASSERT_TRUE(r.ok()) << name << ": " << r.error().message;
    EXPECT_EQ(*r, expected) << name;
  }
}

TEST_F(ServicesTest, MaximizeTogglesAndDraggingWithoutAPressFails) {
  ASSERT_TRUE(call("window_toggle_maximize").ok());
  EXPECT_EQ(call("window_is_maximized").value(), Json(true));
  auto drag = call("window_start_dragging");
  ASSERT_FALSE(drag.ok());
  EXPECT_EQ(drag.error().message, "no mouse button is pressed");
}

TEST_F(ServicesTest, ListenersReceiveEmittedEventsUntilUnlistened) {
  auto id = call("event_listen", {{"event", "auth-callback"}, {"handler", 9}});
  ASSERT_TRUE(id.ok()) << id.error().message;
  ASSERT_EQ(bridge_.events().listeners("auth-callback").size(), 1u);
  // The reply of event_listen is passed back unchanged as eventId; removing the only listener also
  // drops the event from the hub.
  ASSERT_TRUE(call("event_unlisten", {{"event", "auth-callback"}, {"eventId", *id}}).ok());
  EXPECT_TRUE(bridge_.events().listeners("auth-callback").empty());
  // The hub finds nothing this time, yet the command still answers ok.
  EXPECT_TRUE(call("event_unlisten", {{"event", "auth-callback"}, {"eventId", *id}}).ok());
}

TEST_F(ServicesTest, ClosingAResourceFreesItOnce) {
  struct Thing : Resource {};
  const auto rid = bridge_.resources().add(std::make_shared<Thing>());
  ASSERT_TRUE(call("resources_close", {{"rid", rid}}).ok());
  auto again = call("resources_close", {{"rid", rid}});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "resource id " + std::to_string(rid) + " is invalid");
}

}  // namespace
}  // namespace ledgora
