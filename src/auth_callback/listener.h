// auth_callback_listen: a short-lived HTTP listener on 127.0.0.1 that
// receives the browser's sign-in callback.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ledgora/result.h"

namespace auth_callback {

struct ListenOptions {
  std::chrono::milliseconds deadline{std::chrono::seconds(600)};
  // Each connection's time to deliver its whole request line, from accept.
  std::chrono::milliseconds read_timeout{std::chrono::seconds(5)};
};

// Called once, on the listener's thread, with the raw query of the first
// callback request, after the browser has its answer and the port is closed.
using CallbackHandler = std::function<void(std::string query)>;

// Binds 127.0.0.1 on a system-chosen port and returns the port at once; a
// thread of its own then serves connections until the first callback, the
// deadline or a failed accept (logged to stderr), and closes the socket.
// Connections are read side by side, each within its own read_timeout and
// with its request line capped at kMaxRequestLine bytes (beyond it, or when
// its time runs out, a connection is closed without an answer), so no
// connection delays another and none outlives the deadline. Nothing is
// shared between calls, so listeners may run side by side. Fails with the
// operating system's text when binding fails, or with a text when the thread
// cannot start. Thread-safe.
ledgora::Result<std::uint16_t> listen(CallbackHandler on_callback, ListenOptions options = {});

}  // namespace auth_callback
