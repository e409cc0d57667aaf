/*
 * Gathers the bytes of a connection until the first line feed, the end of input or the cap.
 * read_available drains the socket into a RequestLineReader, whose state ends the loop, and can be
 * called again whenever the socket becomes readable.
 */
#include "auth_callback/request_line_reader.h"

#include <sys/socket.h>

#include <cerrno>

namespace auth_callback {

LineState RequestLineReader::add(std::string_view bytes) {
  if (state_ != LineState::kIncomplete) return state_;
  // At least 1 here, because an incomplete line is always shorter than the cap. With 8191 bytes
  // held, "\n" still completes the line, while "a\n" makes it too long.
  const std::size_t room = kMaxRequestLine - line_.size();
  const std::size_t lf = bytes.substr(0, room).find('\n');
  if (lf != std::string_view::npos) {
    line_.append(bytes.substr(0, lf + 1));
    return state_ = LineState::kComplete;
  }
  if (bytes.size() >= room) {
    line_.clear();
    return state_ = LineState::kTooLong;
  }
  line_.append(bytes);
  return state_;
}

LineState RequestLineReader::end_of_input() {
  if (state_ == LineState::kIncomplete) state_ = LineState::kComplete;
  return state_;
}

LineState read_available(int fd, RequestLineReader& reader) {
  char buffer[4096];
  while (reader.state() == LineState::kIncomplete) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return LineState::kIncomplete;
      // The failure is only returned, not stored: the reader itself stays at kIncomplete, so
      // callers must go by the return value.
      return LineState::kFailed;
    }
    if (n == 0) return reader.end_of_input();
    reader.add(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return reader.state();
}

}  // namespace auth_callback
