// The threads that run queued tasks (the shell's asynchronous runtime).
// Threads are started on demand, one per task that finds no idle thread, up
// to `max_threads`; past that tasks wait in the queue. The cap is meant to be
// well above the number of tasks that overlap in normal use, so a few tasks
// that block for a long time (a stalled connection) never hold up the rest.
// Started threads stay until the pool ends. submit() is thread-safe. The
// destructor stops taking work, finishes the tasks already queued and joins
// the threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ledgora {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned max_threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Returns false (and drops the task) once the pool is shutting down, or
  // when no thread could be started for it and none is running.
  bool submit(std::function<void()> task);

 private:
  void loop();

  const unsigned max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  unsigned idle_ = 0;                        // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  std::vector<std::thread> threads_;         // guarded by mutex_
};

}  // namespace ledgora
