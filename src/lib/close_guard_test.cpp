/*
 * Tests the close handshake between user, guard and page through the two registered commands.
 * user_closes() plays the window, and call() plays the page, passing the app's real permission set
 * before the handler runs. asked_ counts questions to the page and closed_ counts closes carried
 * out. LoopContext queues main-loop tasks until run_pending(), so a test can see that a close has
 * been agreed but has not yet run.
 */
#include "lib/close_guard.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "lib/app_permissions.h"
#include "lib/resource_table.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;

// What a command sees of the shell; the main loop runs posted tasks when the test says so.
class LoopContext final : public CommandContext {
 public:
  void emit(const std::string&, Json) override {}
  void run_on_main(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  void focus_main_window() override {}
  const std::filesystem::path& app_data_dir() const override { return dir_; }
  ResourceTable& resources() override { return resources_; }
  void send_to_channel(std::uint32_t, Json) override {}
  void close_channel(std::uint32_t) override {}

  void run_pending() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      // Removed before it runs, so a task that posts another leaves the queue consistent, and the
      // new one still runs in this loop.
      tasks.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> tasks;

 private:
  std::filesystem::path dir_;
  ResourceTable resources_;
};

class CloseGuardTest : public ::testing::Test {
 protected:
  CloseGuardTest() { register_close_commands(table_, guard_); }

  // A close request as the window makes it; true when the window may close now.
  bool user_closes() {
    // When request() returns true the callback is not run, so closed_ counts just the closes that
    // went through the page's answer.
    return guard_.request([this] { ++closed_; });
  }

  // As the bridge calls a sync command: the permission set decides first.
  Result<Json> call(const char* name, Json args, const char* origin = "ledgora://localhost") {
    // An unknown name must be refused here, because find() below is dereferenced without a check.
    if (auto st = permissions_.authorize({"main", true, origin}, name, table_.contains(name), args);
        !st) {
      return st.error();
    }
    return table_.find(name)->handler(args, loop_);
  }

  int asked_ = 0;
  int closed_ = 0;
  CloseGuard guard_{[this] { ++asked_; }};
  bridge::PermissionSet permissions_ = app_permissions();
  CommandTable table_;
  LoopContext loop_;
};

TEST_F(CloseGuardTest, APageWithoutUnsavedInputIsNotAsked) {
  EXPECT_TRUE(user_closes());
  ASSERT_TRUE(call("window_hold_close", {{"held", true}}).ok());
  ASSERT_TRUE(call("window_hold_close", {{"held", false}}).ok());
  // Held and then released again, so the close passes without a question.
  EXPECT_TRUE(user_closes());
  EXPECT_EQ(asked_, 0);
}

TEST_F(CloseGuardTest, UnsavedInputAsksThePageAndItsYesClosesAfterTheReply) {
  ASSERT_TRUE(call("window_hold_close", {{"held", true}}).ok());
  EXPECT_FALSE(user_closes());
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(closed_, 0);

  ASSERT_TRUE(call("window_answer_close", {{"close", true}}).ok());
  // The handler has returned, but the close still waits in the loop's queue.
  EXPECT_EQ(closed_, 0) << "closed while the page's message was being answered";
  loop_.run_pending();
  EXPECT_EQ(closed_, 1);
}

TEST_F(CloseGuardTest, ThePagesNoKeepsTheWindowAndTheNextCloseAsksAgain) {
  ASSERT_TRUE(call("window_hold_close", {{"held", true}}).ok());
  EXPECT_FALSE(user_closes());
  ASSERT_TRUE(call("window_answer_close", {{"close", false}}).ok());
  loop_.run_pending();
  EXPECT_EQ(closed_, 0);

  // A no leaves the hold in place, so this second request asks again and asked_ reaches 2.
  EXPECT_FALSE(user_closes());
  EXPECT_EQ(asked_, 2);
}

TEST_F(CloseGuardTest, TheUICannotCloseTheWindowWithoutARequest) {
  // Neither state lets the page close by itself, since what answer() needs is a waiting request,
  // not a hold.
  for (bool held : {false, true}) {
    ASSERT_TRUE(call("window_hold_close", {{"held", held}}).ok());
    auto r = call("window_answer_close", {{"close", true}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "no close request is waiting for an answer");
  }
  // An answer is used once.
  EXPECT_FALSE(user_closes());
  ASSERT_TRUE(call("window_answer_close", {{"close", false}}).ok());
  // The no above already used up the request, so a later yes finds nothing to run.
  EXPECT_FALSE(call("window_answer_close", {{"close", true}}).ok());
  loop_.run_pending();
  EXPECT_EQ(closed_, 0);
}

TEST_F(CloseGuardTest, ARepeatedRequestAsksAgainAndClosesOnce) {
  guard_.hold(true);
  EXPECT_FALSE(user_closes());
  // Replaces the first waiting close instead of adding to it: two questions, but one answer runs
  // one close.
  EXPECT_FALSE(user_closes());
  EXPECT_EQ(asked_, 2);
  ASSERT_TRUE(call("window_answer_close", {{"close", true}}).ok());
  loop_.run_pending();
  EXPECT_EQ(closed_, 1);
}

TEST_F(CloseGuardTest, ANewPageHoldsNothingAndDropsAWaitingRequest) {
  guard_.hold(true);
  EXPECT_FALSE(user_closes());
  guard_.reset();
  EXPECT_FALSE(guard_.held());
  // The new page cannot answer a question that was put to the old one.
  EXPECT_FALSE(call("window_answer_close", {{"close", true}}).ok());
  EXPECT_TRUE(user_closes());
}

TEST_F(CloseGuardTest, OnlyTheAppsOwnPageMayCallWithBooleanArguments) {
  struct Case {
    const char* name;
    Json args;
    const char* origin;
  };
  // The arguments are missing, a string and a number in the first three cases; 1 does not pass for
  // true. The last has valid arguments but a foreign origin.
  const Case refused[] = {
      {"window_hold_close", Json::object(), "ledgora://localhost"},
      {"window_hold_close", {{"held", "yes"}}, "ledgora://localhost"},
      {"window_answer_close", {{"close", 1}}, "ledgora://localhost"},
      {"window_hold_close", {{"held", true}}, "https://example.com"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(call(c.name, c.args, c.origin).ok()) << c.name << " " << c.args.dump();
  }
  // The last case would have set the hold if its handler had run.
  EXPECT_FALSE(guard_.held());
}

}  // namespace
}  // namespace ledgora
