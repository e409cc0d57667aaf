/*
 * Checks the shape of log lines, the request id that scopes attach to them, and writing from
 * several threads at once. Each test captures the output in a CapturedLog and examines the parsed
 * lines.
 */
#include "log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/captured_log.h"

namespace ledgora::server {
namespace {

TEST(Log, EveryLineIsOneObjectWithLevelAndComponent) {
  CapturedLog log;
  const std::vector<std::pair<LogLevel, std::string>> cases = {
      {LogLevel::kInfo, "info"}, {LogLevel::kWarn, "warn"}, {LogLevel::kError, "error"}};
  for (const auto& [level, name] : cases) log_line(level, "api", {{"event", name + " happened"}});
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(lines[i]["level"], cases[i].second);
    EXPECT_EQ(lines[i]["component"], "api");
    EXPECT_EQ(lines[i]["event"], cases[i].second + " happened");
    EXPECT_TRUE(lines[i]["ts"].get<std::string>().ends_with("Z"));
    // No RequestLogScope is open on this thread, so the key must be absent altogether, not just
    // empty.
    EXPECT_FALSE(lines[i].contains("requestId"));
  }
}

TEST(Log, LinesInsideARequestCarryItsIdAndNestedScopesRestoreTheOuterOne) {
  CapturedLog log;
  {
    const RequestLogScope outer("req_outer");
    log_line(LogLevel::kError, "api", {{"error", "first"}});
    {
      const RequestLogScope inner("req_inner");
      log_line(LogLevel::kError, "api", {{"error", "second"}});
    }
    // Logged after the inner scope has ended, so it must carry the outer id again.
    log_line(LogLevel::kError, "api", {{"error", "third"}});
  }
  log_line(LogLevel::kInfo, "server", {{"event", "after"}});
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["requestId"], "req_outer");
  EXPECT_EQ(lines[1]["requestId"], "req_inner");
  EXPECT_EQ(lines[2]["requestId"], "req_outer");
  EXPECT_FALSE(lines[3].contains("requestId"));
}

TEST(Log, ARequestIdBelongsToItsOwnThread) {
  CapturedLog log;
  const RequestLogScope scope("req_main");
  // The id is thread-local, so the new thread starts with an empty one although the scope is still
  // open here. Joining at once makes sure the line is written before it is read.
  std::thread([] { log_line(LogLevel::kWarn, "auth", {{"event", "other thread"}}); }).join();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0].contains("requestId"));
}

TEST(Log, ConcurrentLinesNeverInterleaveAndBadUtf8IsReplaced) {
  CapturedLog log;
  std::vector<std::thread> threads;
  // 4 threads with 200 lines each give the 800 expected below. The byte 0xff never occurs in valid
  // UTF-8, so a strict dump would throw inside these threads.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        log_line(LogLevel::kInfo, "api", {{"path", "/x\xff" + std::to_string(t)}, {"i", i}});
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = log.lines();  // parse() throws on a torn line
  ASSERT_EQ(lines.size(), 800u);
  // Compares just the start: a replacement character follows, then the number of whichever thread
  // wrote first.
  EXPECT_EQ(lines[0]["path"].get<std::string>().substr(0, 2), "/x");
}

}  // namespace
}  // namespace ledgora::server
