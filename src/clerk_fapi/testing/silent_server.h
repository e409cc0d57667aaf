// Test support: a loopback TCP server that accepts every connection and
// never sends a byte (a stalled service). Connections stay open until the
// server ends, which closes them all.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clerk_fapi::testing {

class SilentServer {
 public:
  // Listens on an ephemeral port of 127.0.0.1; aborts the test run if the
  // socket fails.
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  int accepted() const;  // connections accepted so far

 private:
  void serve();

  int listen_fd_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<int> connections_;  // guarded by mutex_
  bool stopping_ = false;         // guarded by mutex_
  std::thread thread_;
};

}  // namespace clerk_fapi::testing
