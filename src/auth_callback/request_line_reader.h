// Collects the request line of one callback connection from the pieces the
// socket yields, with a cap on its length. Not thread-safe; one per connection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace auth_callback {

// A longer request line is refused without an answer. A browser's callback
// line (the code and state of the sign-in) is a few hundred bytes.
inline constexpr std::size_t kMaxRequestLine = 8192;

enum class LineState {
  kIncomplete,  // no line feed yet, room for more
  kComplete,    // line() holds the line
  kTooLong,     // kMaxRequestLine bytes without a line feed: give up
  kFailed,      // the socket failed or timed out
};

class RequestLineReader {
 public:
  // Takes the next bytes. Once the line is complete or too long, further
  // bytes are ignored and the state stays.
  LineState add(std::string_view bytes);
  // The peer closed its side: whatever came is the line (it may be empty).
  LineState end_of_input();

  LineState state() const { return state_; }
  // Up to and including the first line feed, or all that came before the
  // end of input; at most kMaxRequestLine bytes.
  const std::string& line() const { return line_; }

 private:
  std::string line_;
  LineState state_ = LineState::kIncomplete;
};

// Reads what a non-blocking socket holds now into `reader`, without ever
// taking more than the line needs plus one buffer. Returns the new state;
// kIncomplete means "wait until the socket is readable again".
LineState read_available(int fd, RequestLineReader& reader);

}  // namespace auth_callback
