// libFuzzer target: the listener's reading of one request line from a socket
// (in pieces of any size, with the length cap) and its handling of the line.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "auth_callback/request_handler.h"
#include "auth_callback/request_line_reader.h"

namespace {

using auth_callback::LineState;

void check_outcome(std::string_view line) {
  const auto outcome = auth_callback::handle_request_line(line);

  // A query only ever comes with the 200 page, and only from a GET of /callback?.
  if (outcome.query) {
    if (!outcome.answer || !outcome.answer->starts_with("HTTP/1.1 200 OK\r\n")) std::abort();
    if (!line.starts_with("GET /callback?")) std::abort();
    // The query is the target's text after "/callback?", up to the first blank.
    if (line.substr(14, outcome.query->size()) != *outcome.query) std::abort();
    if (outcome.query->find(' ') != std::string::npos) std::abort();
  }
  if (outcome.answer) {
    if (!line.starts_with("GET ")) std::abort();
    // Content-Length always counts the body's bytes.
    const auto head_end = outcome.answer->find("\r\n\r\n");
    const auto length_at = outcome.answer->find("Content-Length: ");
    if (head_end == std::string::npos || length_at == std::string::npos) std::abort();
    const std::size_t announced =
        std::strtoul(outcome.answer->c_str() + length_at + 16, nullptr, 10);
    if (announced != outcome.answer->size() - head_end - 4) std::abort();
  }
}

// What the reader must make of `input` sent whole and then closed.
LineState expected_state(std::string_view input, std::string& line) {
  const std::size_t lf = input.find('\n');
  const std::size_t length = lf == std::string_view::npos ? input.size() : lf + 1;
  if (length > auth_callback::kMaxRequestLine ||
      (lf == std::string_view::npos && length == auth_callback::kMaxRequestLine)) {
    return LineState::kTooLong;
  }
  line = input.substr(0, length);
  return LineState::kComplete;
}

}  // namespace

// The input is what the peer sends, in pieces whose size its last byte
// picks, before it closes its side.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[size - 1] * 67u;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
  auth_callback::RequestLineReader reader;
  LineState state = LineState::kIncomplete;
  for (std::size_t at = 0; at < input.size() && state == LineState::kIncomplete;) {
    const std::string_view next = input.substr(at, piece);
    const ssize_t n = write(pair[1], next.data(), next.size());
    if (n <= 0) std::abort();  // the reader drains after every piece, so there is room
    at += static_cast<std::size_t>(n);
    state = auth_callback::read_available(pair[0], reader);
    if (reader.line().size() > auth_callback::kMaxRequestLine) std::abort();
  }
  close(pair[1]);
  if (state == LineState::kIncomplete) state = auth_callback::read_available(pair[0], reader);
  close(pair[0]);

  std::string line;
  if (state != expected_state(input, line)) std::abort();
  if (state == LineState::kComplete) {
    if (reader.line() != line) std::abort();
    check_outcome(line);
  }
  return 0;
}
