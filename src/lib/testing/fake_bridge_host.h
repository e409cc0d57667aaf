// Test support: stands in for the window behind the bridge. Records scripts
// and runs posted tasks when asked, like the main loop would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "lib/bridge.h"

namespace ledgora::test_support {

class FakeHost final : public BridgeHost {
 public:
  void evaluate_script(const std::string& script) override { scripts.push_back(script); }
  void focus_window() override { ++focus_calls; }
  void post_to_main(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  }

  // Runs posted tasks until `done` holds (waiting for workers as needed).
  template <class Pred>
  void run_until(Pred done) {
    while (!done()) run_next(std::chrono::hours(24));
  }

  // As run_until, but gives up at `limit`; returns whether `done` held.
  template <class Pred>
  bool run_until(Pred done, std::chrono::steady_clock::duration limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      const auto left = give_up - std::chrono::steady_clock::now();
      if (left <= decltype(left)::zero()) return false;
      run_next(left);
    }
    return true;
  }

  void run_pending() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::vector<std::string> scripts;
  int focus_calls = 0;

 private:
  // Runs one posted task, waiting at most `wait` for it.
  void run_next(std::chrono::steady_clock::duration wait) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!posted_.wait_for(lock, wait, [&] { return !tasks_.empty(); })) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace ledgora::test_support
