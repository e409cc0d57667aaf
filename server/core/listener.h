// One loopback HTTP(S) listener of the local stack, running on its own thread.
//
// Every listener binds 127.0.0.1 only, limits request bodies and the time a
// request may take to arrive (see bounded_server.h), logs each
// request as one JSON line on stderr (method, path without query, status,
// duration; never headers, queries or bodies, which carry secrets), and turns
// an escaped exception or an unanswered error status into a JSON error body
// without internals.
//
// Thread-safety: configure routes through server() before start(); stop() may
// be called from any thread and waits for in-flight requests to finish (a
// request still arriving is dropped).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ledgora/result.h"

namespace ledgora::server {

struct ListenerOptions {
  std::string name;                          // shown in logs: "auth", "web", …
  std::size_t max_body_bytes = 1024 * 1024;  // larger requests get 413
  // A request (TLS handshake, line, headers, body) must arrive whole within
  // read_timeout, so a client that trickles bytes is cut off instead of
  // holding a worker; the answer's writes time out after write_timeout each.
  std::chrono::milliseconds read_timeout{10'000};
  std::chrono::milliseconds write_timeout{10'000};
  // Connections served at once, kept-alive ones included (a thread each);
  // more wait in an accept queue of `backlog`.
  std::size_t workers = 64;
  int backlog = 1024;
  // Body for an error status that a handler left empty (404, 413, 500 …).
  std::function<std::string(int status)> error_body;
};

class Listener {
 public:
  // Plain HTTP.
  explicit Listener(ListenerOptions options);
  // TLS with a PEM certificate chain and key; fails when they cannot be loaded.
  static Result<std::unique_ptr<Listener>> tls(ListenerOptions options,
                                               const std::string& certificate_file,
                                               const std::string& key_file);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  httplib::Server& server() { return *server_; }
  const std::string& name() const { return options_.name; }

  // Binds 127.0.0.1:`port` (0 = any free port) and serves on a new thread.
  Status start(int port) {
    if (auto st = bind(port); !st) return st;
    return serve();
  }
  // The two halves of start(), for callers that need the port before serving.
  Status bind(int port);
  Status serve();
  int port() const { return port_; }
  void stop();

 private:
  Listener(ListenerOptions options, std::unique_ptr<httplib::Server> server);
  void install_common_handlers();

  ListenerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  int port_ = 0;
  socket_t socket_ = INVALID_SOCKET;  // the bound socket, set while binding
};

// The JSON error shape of the auth service: {"errors":[{code,message,long_message,meta}]}.
std::string service_error_body(const std::string& code, const std::string& message);

}  // namespace ledgora::server
