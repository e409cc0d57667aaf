#include "bounded_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>

namespace ledgora::server {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How soon a wait for a request notices that the server stopped.
constexpr milliseconds kStopCheck{50};

milliseconds to_duration(time_t sec, time_t usec) { return milliseconds(sec * 1000 + usec / 1000); }

struct Limits {
  const std::atomic<socket_t>& listening;  // INVALID_SOCKET once the server stops
  size_t max_requests;
  milliseconds idle, read, write;
};

struct SslDeleter {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using SslPtr = std::unique_ptr<SSL, SslDeleter>;

// The socket of one connection with the deadlines of the request in progress.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, SSL* ssl, const Limits& limits)
      : sock_(sock), ssl_(ssl), limits_(limits) {}

  // Waits for the first byte of the next request, at most the keep-alive
  // time-out; false when none came or the server stops.
  bool await_request() const {
    if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
    return wait(POLLIN, Clock::now() + limits_.idle, true);
  }

  // Starts the clock of a request: it must arrive within the read time-out.
  void begin_request() { read_deadline_ = Clock::now() + limits_.read; }

  // The TLS handshake, bounded like a request.
  bool accept_tls() {
    begin_request();
    while (true) {
      ERR_clear_error();
      const int n = SSL_accept(ssl_);
      if (n == 1) return true;
      if (!wait_for_ssl(SSL_get_error(ssl_, n), read_deadline_, true)) return false;
    }
  }

  bool is_readable() const override {
    if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
    return wait(POLLIN, read_deadline_, true);
  }
  bool is_writable() const override { return wait(POLLOUT, Clock::now() + limits_.write, false); }

  ssize_t read(char* ptr, size_t size) override {
    const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
    while (true) {
      if (ssl_ != nullptr) {
        ERR_clear_error();
        const int n = SSL_read(ssl_, ptr, chunk);
        if (n > 0) return n;
        const int error = SSL_get_error(ssl_, n);
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (!wait_for_ssl(error, read_deadline_, true)) return -1;
        continue;
      }
      const ssize_t n = ::recv(sock_, ptr, static_cast<size_t>(chunk), 0);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if (!would_block() || !wait(POLLIN, read_deadline_, true)) return -1;
    }
  }

  // Each write must get some bytes taken within the write time-out.
  ssize_t write(const char* ptr, size_t size) override {
    const Clock::time_point deadline = Clock::now() + limits_.write;
    const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
    while (true) {
      if (ssl_ != nullptr) {
        ERR_clear_error();
        const int n = SSL_write(ssl_, ptr, chunk);
        if (n > 0) return n;
        if (!wait_for_ssl(SSL_get_error(ssl_, n), deadline, false)) return -1;
        continue;
      }
      const ssize_t n = ::send(sock_, ptr, static_cast<size_t>(chunk), MSG_NOSIGNAL);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if (!would_block() || !wait(POLLOUT, deadline, false)) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(::getsockname, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  static bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK; }

  // Waits until the socket is ready for `events`; false at the deadline, on a
  // poll error, or (when `stoppable`) once the server stops.
  bool wait(short events, Clock::time_point deadline, bool stoppable) const {
    while (true) {
      if (stoppable && limits_.listening == INVALID_SOCKET) return false;
      const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
      if (left <= milliseconds::zero()) return false;
      pollfd p{sock_, events, 0};
      const int n = ::poll(&p, 1, static_cast<int>(std::min(left, kStopCheck).count()));
      if (n > 0) return true;  // hang-ups and errors show in the next read or write
      if (n < 0 && errno != EINTR) return false;
    }
  }

  bool wait_for_ssl(int error, Clock::time_point deadline, bool stoppable) const {
    if (error == SSL_ERROR_WANT_READ) return wait(POLLIN, deadline, stoppable);
    if (error == SSL_ERROR_WANT_WRITE) return wait(POLLOUT, deadline, stoppable);
    return false;
  }

  void address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (get(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(service);
    }
  }

  socket_t sock_;
  SSL* ssl_;
  const Limits& limits_;
  Clock::time_point read_deadline_ = Clock::now();
};

void prepare_socket(socket_t sock) {
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// Serves requests on one connection until it closes, idles, errs, reaches
// the keep-alive count or the server stops. Returns whether the last request
// was served.
bool serve_requests(DeadlineStream& stream, const Limits& limits,
                    const std::function<bool(bool, bool&)>& process) {
  bool served = false;
  for (size_t left = limits.max_requests; left > 0; --left) {
    if (!stream.await_request()) break;
    stream.begin_request();
    bool connection_closed = false;
    served = process(left == 1, connection_closed);
    if (!served || connection_closed) break;
  }
  return served;
}

void close_socket(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

}  // namespace

bool BoundedServer::process_and_close_socket(socket_t sock) {
  prepare_socket(sock);
  const Limits limits{svr_sock_, keep_alive_max_count_,
                      milliseconds(keep_alive_timeout_sec_ * 1000),
                      to_duration(read_timeout_sec_, read_timeout_usec_),
                      to_duration(write_timeout_sec_, write_timeout_usec_)};
  DeadlineStream stream(sock, nullptr, limits);
  const bool served = serve_requests(stream, limits, [&](bool close, bool& closed) {
    return process_request(stream, close, closed, nullptr);
  });
  close_socket(sock);
  return served;
}

bool BoundedTlsServer::process_and_close_socket(socket_t sock) {
  prepare_socket(sock);
  const Limits limits{svr_sock_, keep_alive_max_count_,
                      milliseconds(keep_alive_timeout_sec_ * 1000),
                      to_duration(read_timeout_sec_, read_timeout_usec_),
                      to_duration(write_timeout_sec_, write_timeout_usec_)};
  bool served = false;
  SslPtr ssl(SSL_new(ssl_context()));
  if (ssl && SSL_set_fd(ssl.get(), sock) == 1) {
    DeadlineStream stream(sock, ssl.get(), limits);
    if (stream.accept_tls()) {
      served = serve_requests(stream, limits, [&](bool close, bool& closed) {
        return process_request(stream, close, closed,
                               [&](httplib::Request& req) { req.ssl = ssl.get(); });
      });
      // A close_notify only after a clean exchange; one try, never waiting.
      if (served) SSL_shutdown(ssl.get());
    }
  }
  ERR_clear_error();
  close_socket(sock);
  return served;
}

}  // namespace ledgora::server
