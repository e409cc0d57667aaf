/*
 * Puts the listener under two kinds of load and compares latencies. The first starts many client
 * threads at once and sets the time seen by clients against the time the handlers report, so
 * waiting outside the handlers shows up. The second measures one client twice, alone and while
 * connections with unfinished requests are held open. Both print their figures and return whether
 * the target was met.
 */
#include "load_bench.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace ledgora::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Takes the samples by value because it sorts them. No samples gives 0, so a run in which every
// request failed can still print its table. 600 samples at 0.95 give index 570.
double percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
}

double elapsed_ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The handler's own time from "Server-Timing: app;dur=12.3".
std::optional<double> handler_ms(const httplib::Response& res) {
  const std::string timing = res.get_header_value("Server-Timing");
  const auto at = timing.find("dur=");
  // A missing figure yields nullopt, which concurrent_clients counts as a failure, since the ratio
  // needs both times.
  if (at == std::string::npos) return std::nullopt;
  // The offset skips the four characters of "dur=", and atof stops at the first character that is
  // not part of the number.
  return std::atof(timing.c_str() + at + 4);
}

// The time-outs of 10 s bound each wait, so a stalled listener ends in a failure instead of a
// hang. TCP_NODELAY keeps small requests from being held back by the sender.
std::unique_ptr<httplib::Client> client_for(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  client->set_connection_timeout(10, 0);
  client->set_read_timeout(10, 0);
  return client;
}

// A connection that sends a request's head one byte every 8 s, as a slow-loris client does.
class SlowLoris {
 public:
  SlowLoris(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // The head has no closing blank line and its last header value is left open, so every
        // later byte just lengthens that value and the request never completes.
        send(fd, "GET /api/v1/ledger-entries HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
      }
      fds_.push_back(fd);
    }
    // Started once `fds_` is complete. The thread then reads the list while nothing changes it.
    drip_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      // A time-out returns false and sends the next byte; `done_` returns true and ends the loop.
      // The predicate also covers spurious wake-ups.
      while (!stop_.wait_for(lock, 8s, [this] { return done_; })) {
        for (int fd : fds_) send(fd, "a");
      }
    });
  }
  ~SlowLoris() {
    {
      // `done_` is set under the mutex so that the thread cannot miss the notification between
      // testing it and going to sleep.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    stop_.notify_all();
    // The join comes before the closing, or the thread could write to a descriptor that is already
    // closed or reused.
    drip_.join();
    for (int fd : fds_) ::close(fd);
  }
  SlowLoris(const SlowLoris&) = delete;
  SlowLoris& operator=(const SlowLoris&) = delete;

 private:
  // MSG_NOSIGNAL keeps a connection closed by the server from killing the process with SIGPIPE.
  // The result is ignored, as the server may drop a slow client.
  static void send(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  std::vector<int> fds_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool done_ = false;
  std::thread drip_;
};

// Sequential requests on one connection; nullopt at the first failure.
std::optional<std::vector<double>> sequential(const LoadTarget& target, int requests) {
  auto client = client_for(target.port);
  std::vector<double> ms;
  for (int i = 0; i < requests; ++i) {
    const auto start = Clock::now();
    auto res = client->Get(target.paths.front(), target.auth);
    if (!res || res->status != 200) return std::nullopt;
    ms.push_back(elapsed_ms(start));
  }
  return ms;
}

}  // namespace

bool concurrent_clients(const LoadTarget& target, int clients, int requests) {
  // Shared by all client threads and guarded by `mutex` until they are joined.
  std::vector<double> client_ms, server_ms;
  std::mutex mutex;
  std::atomic<int> failed = 0;
  // All clients connect at once, as a burst does.
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    // `c` is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, c] {
      while (!go) std::this_thread::yield();
      auto client = client_for(target.port);
      // The first failure anywhere stops every client before its next request.
      for (int i = 0; i < requests && failed == 0; ++i) {
        // Clients start at different paths: with ten paths, client 3 asks for paths 3, 4, 5 and so
        // on, and client 13 starts at 3 too.
        const std::string& path = target.paths[static_cast<size_t>(c + i) % target.paths.size()];
        const auto sent = Clock::now();
        auto res = client->Get(path, target.auth);
        const double ms = elapsed_ms(sent);
        const auto handler = res ? handler_ms(res.value()) : std::nullopt;
        if (!res || res->status != 200 || !handler) {
          // The increment returns the earlier count, so only the first failure is printed while
          // each one is counted.
          if (failed++ == 0) {
            std::printf("  %s: %s\n", path.c_str(),
                        res ? ("status " + std::to_string(res->status)).c_str()
                            : httplib::to_string(res.error()).c_str());
          }
          return;
        }
        // Locked after the time was taken, so waiting for the mutex does not enter the samples.
        std::lock_guard lock(mutex);
        client_ms.push_back(ms);
        server_ms.push_back(*handler);
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  const double seconds = elapsed_ms(start) / 1000;

  const double client95 = percentile(client_ms, 0.95), handler95 = percentile(server_ms, 0.95);
  const double ratio = client95 / std::max(handler95, 0.001);
  // 50 ms at the client over 30 ms in the handlers is 1.67 and meets the target. Any failure
  // misses it.
  const bool met = failed == 0 && ratio <= 2.0;
  std::printf("\n%d clients at once, %d requests each (%zu answered in %.1f s, %d failed)\n",
              clients, requests, client_ms.size(), seconds, failed.load());
  std::printf("%-32s %9s %9s\n", "", "p50 ms", "p95 ms");
  std::printf("%-32s %9.1f %9.1f\n", "at the client", percentile(client_ms, 0.5), client95);
  std::printf("%-32s %9.1f %9.1f\n", "in the handlers", percentile(server_ms, 0.5), handler95);
  std::printf("client p95 / handler p95: %.2f (target <= 2.00, no failures) %s\n", ratio,
              met ? "met" : "MISSED");
  return met;
}

bool beside_slow_clients(const LoadTarget& target, int slow, int requests) {
  // Measured before any slow connection exists, as the baseline.
  auto alone = sequential(target, requests);
  std::optional<std::vector<double>> beside;
  {
    // Lives only in this block, so the slow connections are closed before the results are printed.
    SlowLoris loris(target.port, slow);
    std::this_thread::sleep_for(500ms);  // every slow connection has been accepted
    beside = sequential(target, requests);
  }
  std::printf("\n%s, %d requests alone and beside %d slow-loris connections\n",
              target.paths.front().c_str(), requests, slow);
  if (!alone || !beside) {
    std::printf("a request failed or timed out %s: MISSED\n", alone ? "beside them" : "alone");
    return false;
  }
  const double p95_alone = percentile(*alone, 0.95), p95_beside = percentile(*beside, 0.95);
  // With 10 ms alone, up to 20 ms is allowed beside the slow connections.
  const bool met = p95_beside <= 1.5 * p95_alone + 5.0;
  std::printf("%-32s %9s %9s\n", "", "p50 ms", "p95 ms");
  std::printf("%-32s %9.2f %9.2f\n", "alone", percentile(*alone, 0.5), p95_alone);
  std::printf("%-32s %9.2f %9.2f\n", "beside slow clients", percentile(*beside, 0.5), p95_beside);
  std::printf("target: p95 beside within 1.5x + 5 ms of p95 alone, no time-outs: %s\n",
              met ? "met" : "MISSED");
  return met;
}

}  // namespace ledgora::bench
