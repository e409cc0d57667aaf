#include "auth_callback/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "auth_callback/request_handler.h"
#include "auth_callback/unique_fd.h"

namespace auth_callback {
namespace {

using Clock = std::chrono::steady_clock;

void set_read_timeout(int fd, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// Up to and including the first LF, or whatever came before EOF; nullopt
// when reading fails or times out. No length cap: the deadline of each read
// is the only bound.
std::optional<std::string> read_request_line(int fd) {
  std::string line;
  char buffer[8192];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return line;
    if (const void* lf = std::memchr(buffer, '\n', static_cast<size_t>(n))) {
      line.append(buffer, static_cast<const char*>(lf) - buffer + 1);
      return line;
    }
    line.append(buffer, static_cast<size_t>(n));
  }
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
// So: end our side, let the client finish, discard what it still sends
// (bounded in bytes and time), then close.
void finish_answer(int fd) {
  shutdown(fd, SHUT_WR);
  set_read_timeout(fd, std::chrono::milliseconds(500));
  const auto give_up = Clock::now() + std::chrono::seconds(2);
  char sink[8192];
  size_t drained = 0;
  while (drained < (1u << 20) && Clock::now() < give_up) {
    const ssize_t n = recv(fd, sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    drained += static_cast<size_t>(n);
  }
}

std::optional<std::string> handle_connection(UniqueFd connection, const ListenOptions& options) {
  const int fd = connection.get();
  // Failures of these two settings are not fatal.
  if (const int flags = fcntl(fd, F_GETFL); flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  set_read_timeout(fd, options.read_timeout);

  const auto line = read_request_line(fd);
  if (!line) return std::nullopt;
  RequestOutcome outcome = handle_request_line(*line);
  if (outcome.answer) {
    send_all(fd, *outcome.answer);
    finish_answer(fd);
  }
  return std::move(outcome.query);
}

void serve(UniqueFd listener, const CallbackHandler& on_callback, const ListenOptions& options) {
  const auto deadline = Clock::now() + options.deadline;
  while (Clock::now() < deadline) {
    const int fd = accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      if (err == EAGAIN || err == EWOULDBLOCK) {
        std::this_thread::sleep_for(options.poll_interval);
        continue;
      }
      // A client that gave up before we accepted it does not end the listening.
      if (err == EINTR || err == ECONNABORTED) continue;
      std::fprintf(stderr, "auth callback listener failed: %s\n", errno_error(err).message.c_str());
      return;
    }
    if (auto query = handle_connection(UniqueFd(fd), options)) {
      // The port goes before the UI hears of the callback, so a second
      // request can never reach a listener whose sign-in is over.
      listener.reset();
      if (on_callback) on_callback(std::move(*query));
      return;
    }
  }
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
