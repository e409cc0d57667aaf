#include "auth_callback/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "auth_callback/request_handler.h"
#include "auth_callback/request_line_reader.h"
#include "auth_callback/unique_fd.h"

namespace auth_callback {
namespace {

using Clock = std::chrono::steady_clock;

// Connections waiting for their request line at once. A further one pushes
// out the oldest, so idle connections cannot keep a browser's out.
constexpr std::size_t kMaxConnections = 32;
// After an answer: how long and how much of the rest of a request is read
// and discarded before closing (see finish_answer).
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr std::size_t kDrainBytes = 1u << 20;

void set_timeouts(int fd, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Write errors are ignored: the browser may already be gone.
void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// Closing a socket that still holds unread request bytes makes the kernel
// reset the connection, and the browser may then drop the page it was sent.
// So: answer, end our side, let the client finish, discard what it still
// sends (bounded in bytes and time), then close. Blocking, at most about
// kDrainTime; used once the listener serves nobody else.
void finish_answer(int fd, std::string_view answer) {
  if (const int flags = fcntl(fd, F_GETFL); flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  set_timeouts(fd, std::chrono::milliseconds(500));
  send_all(fd, answer);
  shutdown(fd, SHUT_WR);
  const auto give_up = Clock::now() + kDrainTime;
  char sink[8192];
  size_t drained = 0;
  while (drained < kDrainBytes && Clock::now() < give_up) {
    const ssize_t n = recv(fd, sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    drained += static_cast<size_t>(n);
  }
}

// One accepted connection, served without blocking: its request line is read
// until it is complete or the connection's own time runs out; a wrong path
// gets its 404 and the rest of the request is drained like finish_answer does.
struct Connection {
  enum class Phase { kReading, kAnswering, kDraining };

  UniqueFd fd;
  Clock::time_point expires;
  Phase phase = Phase::kReading;
  RequestLineReader reader;
  std::string unsent;  // kAnswering
  size_t drained = 0;  // kDraining
};

class Server {
 public:
  Server(UniqueFd listener, const ListenOptions& options)
      : listener_(std::move(listener)), options_(options) {}

  // Serves until the first callback (its query), the deadline or a failed
  // accept (nullopt).
  std::optional<std::string> run() {
    const auto deadline = Clock::now() + options_.deadline;
    std::vector<pollfd> fds;
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) return std::nullopt;
      drop_expired(now);
      fds.assign(1, pollfd{listener_.get(), POLLIN, 0});
      auto wake = deadline;
      for (const auto& c : connections_) {
        const short events = c.phase == Connection::Phase::kAnswering ? POLLOUT : POLLIN;
        fds.push_back({c.fd.get(), events, 0});
        wake = std::min(wake, c.expires);
      }
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
      const int ready = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
      if (ready < 0 && errno != EINTR) {
        report(errno);
        return std::nullopt;
      }
      if (ready <= 0) continue;
      // Connections first: fds[i + 1] belongs to connections_[i] until accept adds more.
      for (size_t i = connections_.size(); i-- > 0;) {
        if (fds[i + 1].revents == 0) continue;
        if (auto query = step(i)) return query;
      }
      if (fds[0].revents != 0 && !accept_waiting()) return std::nullopt;
    }
  }

 private:
  void report(int err) {
    std::fprintf(stderr, "auth callback listener failed: %s\n", errno_error(err).message.c_str());
  }

  void drop_expired(Clock::time_point now) {
    std::erase_if(connections_, [&](const Connection& c) { return c.expires <= now; });
  }

  // Accepts every connection that waits; false when accepting failed.
  bool accept_waiting() {
    for (;;) {
      const int fd = accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        const int err = errno;
        if (err == EAGAIN || err == EWOULDBLOCK) return true;
        // A client that gave up before we accepted it does not end the listening.
        if (err == EINTR || err == ECONNABORTED) continue;
        report(err);
        return false;
      }
      if (connections_.size() == kMaxConnections) connections_.pop_front();
      connections_.push_back(
          Connection{.fd = UniqueFd(fd), .expires = Clock::now() + options_.read_timeout});
    }
  }

  // Moves connection `i` on; returns the query once a callback arrived.
  std::optional<std::string> step(size_t i) {
    Connection& c = connections_[i];
    switch (c.phase) {
      case Connection::Phase::kReading: {
        const LineState state = read_available(c.fd.get(), c.reader);
        if (state == LineState::kIncomplete) return std::nullopt;
        if (state != LineState::kComplete) break;  // too long or failed: no answer
        RequestOutcome outcome = handle_request_line(c.reader.line());
        if (outcome.query) {
          // Sign-in is over: nobody else is served, and the port closes
          // before the UI hears of it, so no later request reaches it.
          UniqueFd fd = std::move(c.fd);
          connections_.clear();
          listener_.reset();
          finish_answer(fd.get(), *outcome.answer);
          return std::move(outcome.query);
        }
        if (!outcome.answer) break;
        c.phase = Connection::Phase::kAnswering;
        c.unsent = std::move(*outcome.answer);
        return std::nullopt;
      }
      case Connection::Phase::kAnswering: {
        const ssize_t n = send(c.fd.get(), c.unsent.data(), c.unsent.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          return std::nullopt;
        }
        if (n <= 0) break;
        c.unsent.erase(0, static_cast<size_t>(n));
        if (!c.unsent.empty()) return std::nullopt;
        shutdown(c.fd.get(), SHUT_WR);
        c.phase = Connection::Phase::kDraining;
        c.expires = Clock::now() + kDrainTime;
        return std::nullopt;
      }
      case Connection::Phase::kDraining: {
        char sink[8192];
        const ssize_t n = recv(c.fd.get(), sink, sizeof sink, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          return std::nullopt;
        }
        if (n > 0 && (c.drained += static_cast<size_t>(n)) < kDrainBytes) return std::nullopt;
        break;
      }
    }
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    return std::nullopt;
  }

  UniqueFd listener_;
  const ListenOptions& options_;
  std::deque<Connection> connections_;
};

void serve(UniqueFd listener, const CallbackHandler& on_callback, const ListenOptions& options) {
  auto query = Server(std::move(listener), options).run();
  if (query && on_callback) on_callback(std::move(*query));
}

}  // namespace

ledgora::Result<std::uint16_t> listen(CallbackHandler on_callback, ListenOptions options) {
  UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener) return errno_error(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0) {
    return errno_error(errno);
  }
  const int flags = fcntl(listener.get(), F_GETFL);
  if (flags < 0 || fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return errno_error(errno);
  }
  socklen_t length = sizeof address;
  if (getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return errno_error(errno);
  }
  const std::uint16_t port = ntohs(address.sin_port);

  try {
    std::thread(serve, std::move(listener), std::move(on_callback), options).detach();
  } catch (const std::system_error& e) {
    return ledgora::make_error(std::string("cannot start the auth callback listener: ") + e.what());
  }
  return port;
}

}  // namespace auth_callback
