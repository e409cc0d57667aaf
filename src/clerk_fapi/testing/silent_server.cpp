/*
 * Runs one thread that accepts loopback connections and keeps them open without reading or
 * writing. Since url() gives an https address, a client connects over TCP and then waits in the
 * TLS handshake. The mutex guards the connection list and the stop flag shared with that thread.
 */
#include "clerk_fapi/testing/silent_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace clerk_fapi::testing {

SilentServer::SilentServer() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The zeroed address asks for port 0, so the system picks a free one; getsockname then
  // overwrites addr with the real port.
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::fprintf(stderr, "SilentServer: socket setup failed\n");
    std::abort();
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

SilentServer::~SilentServer() {
  {
    // The flag must be set before shutdown(), or the woken thread could find it false and call
    // accept4() again.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  shutdown(listen_fd_, SHUT_RDWR);  // wakes the blocking accept()
  thread_.join();
  close(listen_fd_);
  // Needs no lock, as the thread that filled the list has been joined.
  for (int fd : connections_) close(fd);
}

std::string SilentServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int SilentServer::accepted() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(connections_.size());
}

void SilentServer::serve() {
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(mutex_);
    // Stored before the stop check, so that a connection accepted during shutdown is still closed
    // by the destructor.
    if (fd >= 0) connections_.push_back(fd);
    if (stopping_) return;
  }
}

}  // namespace clerk_fapi::testing
