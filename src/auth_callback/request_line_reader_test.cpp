// The request line reader: pieces in, one capped line out.
#include "auth_callback/request_line_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using auth_callback::kMaxRequestLine;
using auth_callback::LineState;
using auth_callback::RequestLineReader;

TEST(RequestLineReaderTest, EndsAtTheFirstLineFeedWithinTheCap) {
  // 14 bytes of "GET /callback?", 8177 letters and the line feed make exactly 8192, the longest
  // line that is accepted.
  const std::string at_cap = "GET /callback?" + std::string(kMaxRequestLine - 15, 'a') + "\n";
  ASSERT_EQ(at_cap.size(), kMaxRequestLine);
  // `line` is the expected content after all pieces were added, whatever the state; it is empty
  // after kTooLong because the reader drops what it had collected.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    LineState state;
    std::string line;
  };
  const Case cases[] = {
      {"one piece",
       {"GET /x HTTP/1.1\r\nHost: a\r\n\r\n"},
       LineState::kComplete,
       "GET /x HTTP/1.1\r\n"},
      {"trickled", {"G", "ET /", "x\r", "\nHost"}, LineState::kComplete, "GET /x\r\n"},
      {"no line feed yet", {"GET /x", " HTTP/1.1"}, LineState::kIncomplete, "GET /x HTTP/1.1"},
      {"exactly at the cap", {at_cap, "more"}, LineState::kComplete, at_cap},
      {"one byte over the cap",
       {at_cap.substr(0, kMaxRequestLine - 1), "a\n"},
       LineState::kTooLong,
       ""},
      {"a long line in small pieces",
       std::vector<std::string>(kMaxRequestLine / 64 + 1, std::string(64, 'a')),
       LineState::kTooLong, ""},
      {"nothing after too long",
       {std::string(kMaxRequestLine, 'a'), "\n"},
       LineState::kTooLong,
       ""},
  };
  // Every piece is added even after the line has ended, so the rows also check that later bytes
  // change nothing. In the row of small pieces, the 128th piece of 64 bytes reaches the cap and
  // the 129th is ignored.
  for (const auto& c : cases) {
    RequestLineReader reader;
    for (const auto& piece : c.pieces) reader.add(piece);
    EXPECT_EQ(reader.state(), c.state) << c.what;
    EXPECT_EQ(reader.line(), c.line) << c.what;
  }
}

TEST(RequestLineReaderTest, EndOfInputCompletesWhatCame) {
  RequestLineReader partial;
  partial.add("GE");
  EXPECT_EQ(partial.end_of_input(), LineState::kComplete);
  EXPECT_EQ(partial.line(), "GE");

  RequestLineReader too_long;
  too_long.add(std::string(kMaxRequestLine, 'a'));
  // The end of input completes only an unfinished line; it must not turn a refused one into an
  // empty but complete line.
  EXPECT_EQ(too_long.end_of_input(), LineState::kTooLong);
}

TEST(RequestLineReaderTest, ReadsFromANonBlockingSocketUntilTheLineIsThere) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
  RequestLineReader reader;
  // Nothing has been written yet. The non-blocking socket reports this as an error that means "try
  // again", which must not be taken for a failure or the end of input.
  EXPECT_EQ(auth_callback::read_available(pair[0], reader), LineState::kIncomplete);
  ASSERT_EQ(write(pair[1], "GET /callback?a", 15), 15);
  EXPECT_EQ(auth_callback::read_available(pair[0], reader), LineState::kIncomplete);
  // The line feed falls in the middle of this write, so the start of the Host header is read from
  // the socket too but must not appear in the line.
  ASSERT_EQ(write(pair[1], "=1 HTTP/1.1\r\nHost: x\r\n", 22), 22);
  EXPECT_EQ(auth_callback::read_available(pair[0], reader), LineState::kComplete);
  EXPECT_EQ(reader.line(), "GET /callback?a=1 HTTP/1.1\r\n");
  close(pair[1]);
  close(pair[0]);
}

TEST(RequestLineReaderTest, StopsReadingAnEndlessLineAtTheCap) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
  const std::string chunk(4096, 'a');
  size_t written = 0;
  // Aims for 32768 bytes, four times the cap. Nobody reads yet, so the socket has to be
  // non-blocking: a full buffer then ends the loop instead of hanging the test.
  while (written < 4 * kMaxRequestLine) {
    const ssize_t n = write(pair[1], chunk.data(), chunk.size());
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Makes sure that enough was written to pass the cap; with less, the read below would only
  // report an incomplete line.
  ASSERT_GT(written, kMaxRequestLine);
  RequestLineReader reader;
  // One call is enough, as it goes on reading until the state changes: two full buffers of 4096
  // bytes reach the cap, and the rest stays in the socket.
  EXPECT_EQ(auth_callback::read_available(pair[0], reader), LineState::kTooLong);
  EXPECT_TRUE(reader.line().empty());
  close(pair[1]);
  close(pair[0]);
}

}  // namespace
