// The callback listener over real loopback sockets.
#include "auth_callback/listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "auth_callback/request_handler.h"
#include "auth_callback/request_line_reader.h"

namespace {

using namespace std::chrono_literals;

// Collects the queries handed to the callback (on the listener's thread).
class Recorder {
 public:
  // The returned function holds a bare pointer to this recorder, so the recorder must stay alive
  // until the listener has finished calling it.
  auth_callback::CallbackHandler handler() {
    return [this](std::string query) {
      std::lock_guard lock(mutex_);
      queries_.push_back(std::move(query));
      // Notifying with the lock still held keeps wait() from returning, and a test from destroying
      // the recorder, before notify_all is done.
      changed_.notify_all();
    };
  }
  // The first query; fails the test if none arrives within a generous bound.
  std::string wait() {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping, so a query that arrived before wait() was called is
    // returned at once, and a spurious wakeup goes back to sleep.
    if (!changed_.wait_for(lock, 30s, [&] { return !queries_.empty(); })) {
      ADD_FAILURE() << "no callback";
      return {};
    }
    return queries_.front();
  }
  // Returns a copy taken under the lock, since the listener's thread may still be adding to the
  // vector.
  std::vector<std::string> queries() {
    std::lock_guard lock(mutex_);
    return queries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> queries_;
};

// A connected socket, or -1 with errno set.
int connect_to(std::uint16_t port, const char* address = "127.0.0.1",
               std::chrono::seconds answer_within = 30s) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  inet_pton(AF_INET, address, &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close() may overwrite errno, and refused() reads it after this function returns, so the
    // value from connect() is put back.
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  timeval tv{answer_within.count(), 0};  // a hung listener fails the test instead of hanging it
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

// Sends `request` (from a thread of its own, so a large request cannot
// block the read) and returns everything the listener answers until it closes.
std::string round_trip(std::uint16_t port, const std::string& request,
                       std::chrono::seconds answer_within = 30s) {
  const int fd = connect_to(port, "127.0.0.1", answer_within);
  // ASSERT_GE would not compile in a function that returns a value, hence the non-fatal check
  // followed by an early return.
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd < 0) return "<no connection>";
  std::thread sender([&] {
    size_t sent = 0;
    while (sent < request.size()) {
      // send() may take only part of the data, so the loop continues from `sent`. Without
      // MSG_NOSIGNAL, writing to a connection the listener has closed would raise SIGPIPE and end
      // the whole test program instead of returning an error.
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  });
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // An error, including the receive timeout, goes into the result as text in angle brackets. An
    // empty result therefore means that the peer closed in an orderly way without sending a byte.
    if (n < 0) {
      answer += "<" + std::string(std::strerror(errno)) + ">";
      break;
    }
    if (n == 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  // The thread uses `fd` and `request` by reference, so it must end before the socket is closed
  // and the function returns.
  sender.join();
  close(fd);
  return answer;
}

// Each header in `extra_headers` must bring its own CR LF, because only the blank line that ends
// the header block is added after it.
std::string get(const std::string& target, const std::string& extra_headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n" + extra_headers +
         "\r\n";
}

// Built with the same functions that produce the real answer, so these tests check what travels
// over the socket. The exact page text is pinned down in request_handler_test.cpp.
std::string page_answer(const std::string& query) {
  return auth_callback::http_answer("200 OK", auth_callback::callback_page(query));
}

// Filled in during static initialisation by a function from another source file, which works
// because http_answer reads no namespace-scope object that might not be initialised yet.
const std::string kNotFound = auth_callback::http_answer("404 Not Found", "");

// Only ECONNREFUSED counts, so another connect error is not mistaken for a closed port. Against an
// open port this makes a real connection and closes it without sending anything.
bool refused(std::uint16_t port, const char* address = "127.0.0.1") {
  const int fd = connect_to(port, address);
  if (fd >= 0) close(fd);
  return fd < 0 && errno == ECONNREFUSED;
}

TEST(ListenerTest, WrongPathsGet404AndTheCallbackStillArrives) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  ASSERT_NE(*port, 0);

  EXPECT_EQ(round_trip(*port, get("/favicon.ico")), kNotFound);
  EXPECT_EQ(round_trip(*port, get("/callback")), kNotFound);
  // A 404 must neither reach the handler nor end the listening, which the next request relies on.
  EXPECT_TRUE(recorder.queries().empty());

  EXPECT_EQ(round_trip(*port, get("/callback?code=abc&state=xyz")),
            page_answer("code=abc&state=xyz"));
  // Waiting comes before the port check: the handler runs only after the socket is closed, whereas
  // the browser's answer may arrive while the port is still open.
  EXPECT_EQ(recorder.wait(), "code=abc&state=xyz");
  // Listening ended with the callback: the port is closed.
  EXPECT_TRUE(refused(*port));
  EXPECT_EQ(recorder.queries().size(), 1u);
}

TEST(ListenerTest, RejectedRequestsGetNoAnswerAndListeningGoesOn) {
  Recorder recorder;
  auth_callback::ListenOptions options;
  // The last two requests below contain no line feed, and round_trip keeps its sending side open
  // while it reads, so they end only when this time runs out. The default of 5 s would make each
  // of them slow.
  options.read_timeout = 300ms;
  auto port = auth_callback::listen(recorder.handler(), options);
  ASSERT_TRUE(port.ok()) << port.error().message;

  for (const std::string& request :
       {std::string("POST /callback?code=1&state=2 HTTP/1.1\r\nContent-Length: 0\r\n\r\n"),
        std::string("GET /callback?code=\xFF HTTP/1.1\r\n\r\n"),
        std::string("get /callback?code=1\r\n"),
        std::string("GE"),   // then EOF
        std::string("")}) {  // nothing at all: the read times out
    EXPECT_EQ(round_trip(*port, request), "") << request;
  }
  EXPECT_TRUE(recorder.queries().empty());
  // A valid request on the same port shows that none of the rejected ones stopped the listener.
  EXPECT_EQ(round_trip(*port, get("/callback?code=1&state=2")), page_answer("code=1&state=2"));
  EXPECT_EQ(recorder.wait(), "code=1&state=2");
}

TEST(ListenerTest, CancelledSignInShowsTheCancelPageAndStillEmits) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  const std::string query = "error=access_denied&state=s";
  const std::string answer = round_trip(*port, get("/callback?" + query));
  EXPECT_EQ(answer, page_answer(query));
  // The expected page above comes from callback_page itself and would follow a wrong choice of
  // page, so the cancel title is also looked for literally, in its UTF-8 bytes.
  EXPECT_NE(answer.find("Giri\xC5\x9F iptal edildi"), std::string::npos);
  EXPECT_EQ(recorder.wait(), query);
}

TEST(ListenerTest, LongRequestLineAndLargeHeadersGetTheWholePage) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  // The request line comes to 7037 bytes: 14 for "GET /callback?", 5005 for the code, 2007 for the
  // state and 11 for the version and line end. That is long, yet under the cap of 8192.
  const std::string query = "code=" + std::string(5000, 'c') + "&state=" + std::string(2000, 's');
  // Far more unread header bytes than the read buffer holds: the answer must
  // still arrive whole instead of being cut off by a connection reset.
  std::string headers;
  // Each header takes 113 bytes plus the digits of its number, about 233 KB in all.
  for (int i = 0; i < 2000; ++i)
    headers += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
  EXPECT_EQ(round_trip(*port, get("/callback?" + query, headers)), page_answer(query));
  EXPECT_EQ(recorder.wait(), query);
}

TEST(ListenerTest, BoundToIpv4LoopbackAddressOnly) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  // 127.0.0.2 is loopback too, but not the bound address.
  EXPECT_TRUE(refused(*port, "127.0.0.2"));
  EXPECT_EQ(round_trip(*port, get("/callback?x=1")), page_answer("x=1"));
  EXPECT_EQ(recorder.wait(), "x=1");
}

TEST(ListenerTest, SeveralListenersRunSideBySide) {
  Recorder first, second;
  auto port1 = auth_callback::listen(first.handler());
  auto port2 = auth_callback::listen(second.handler());
  ASSERT_TRUE(port1.ok() && port2.ok());
  EXPECT_NE(*port1, *port2);
  // The second listener is called first and finishes while the first is still waiting, which would
  // show up a port, handler or stop signal shared between them.
  EXPECT_EQ(round_trip(*port2, get("/callback?n=2")), page_answer("n=2"));
  EXPECT_EQ(second.wait(), "n=2");
  EXPECT_TRUE(first.queries().empty());
  EXPECT_EQ(round_trip(*port1, get("/callback?n=1")), page_answer("n=1"));
  EXPECT_EQ(first.wait(), "n=1");
  // Checked again after the first listener's callback, to show that its query did not reach the
  // second recorder.
  EXPECT_EQ(second.queries(), std::vector<std::string>{"n=2"});
}

TEST(ListenerTest, DeadlineClosesThePortWithoutCallback) {
  Recorder recorder;
  auth_callback::ListenOptions options;
  // The deadline has passed as soon as it is set, so the listener should close without serving a
  // callback.
  options.deadline = 0ms;
  auto port = auth_callback::listen(recorder.handler(), options);
  ASSERT_TRUE(port.ok()) << port.error().message;
  // The thread stops on its own; wait (bounded) until the port is gone.
  bool closed = false;
  // At most 300 probes with pauses of 50 ms, so about 15 s before the test gives up.
  for (int i = 0; i < 300 && !closed; ++i) {
    closed = refused(*port);
    if (!closed) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(recorder.queries().empty());
}

// Waits (bounded) until the port refuses connections.
bool closes_within(std::uint16_t port, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  // The port is probed before the clock is read, so at least one probe is made even with a limit
  // of zero. The steady clock keeps the limit independent of changes to the system time.
  while (!refused(port)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

TEST(ListenerTest, RequestLineOverTheCapIsClosedWithoutAnswerOrCallback) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  // The value alone is as long as the cap, so the first 8192 bytes of the request hold no line
  // feed and the reader gives up before it sees the end of the line.
  const std::string huge = "code=" + std::string(auth_callback::kMaxRequestLine, 'c') + "&state=s";
  const std::string answer = round_trip(*port, get("/callback?" + huge));
  // Closed while bytes were still coming: an empty read or a reset.
  EXPECT_TRUE(answer.empty() || answer == "<Connection reset by peer>") << answer.substr(0, 80);
  EXPECT_TRUE(recorder.queries().empty());
  // Only the one connection was given up; the listener still serves the next.
  EXPECT_EQ(round_trip(*port, get("/callback?code=1&state=2")), page_answer("code=1&state=2"));
  EXPECT_EQ(recorder.wait(), "code=1&state=2");
}

TEST(ListenerTest, EndlessLineWithoutLineFeedIsCutOff) {
  Recorder recorder;
  auto port = auth_callback::listen(recorder.handler());
  ASSERT_TRUE(port.ok()) << port.error().message;
  const int fd = connect_to(*port);
  ASSERT_GE(fd, 0);
  // The listener must close the connection long before 64 MiB have gone.
  const std::string chunk(65536, 'a');
  size_t sent = 0;
  // 64 MiB is 1024 chunks. Once the listener closes the connection, send() fails and ends the loop
  // early. Reaching the full amount would mean that the listener had kept reading past its cap.
  while (sent < (64u << 20)) {
    const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  close(fd);
  EXPECT_LT(sent, 64u << 20);
  EXPECT_TRUE(recorder.queries().empty());
}

TEST(ListenerTest, TricklingClientCannotKeepThePortOpenPastTheDeadline) {
  Recorder recorder;
  auth_callback::ListenOptions options;
  // The deadline is far shorter than the read timeout, so a port closed within the 5 s allowed
  // below can only be due to the deadline.
  options.deadline = 1s;
  options.read_timeout = 30s;
  auto port = auth_callback::listen(recorder.handler(), options);
  ASSERT_TRUE(port.ok()) << port.error().message;
  const int fd = connect_to(*port);
  ASSERT_GE(fd, 0);
  std::atomic<bool> stop = false;
  std::thread trickle([&] {
    const std::string line = "GET /callback?code=" + std::string(2000, 'c');
    // The line has 2019 bytes and no line feed. At one byte every 20 ms it would take about 40 s,
    // so the client is still sending when the deadline passes.
    for (char c : line) {
      if (stop || send(fd, &c, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(20ms);
    }
  });
  EXPECT_TRUE(closes_within(*port, 5s));
  // Lets the sender leave at its next byte, so that join() does not wait for the rest of the line.
  stop = true;
  trickle.join();
  close(fd);
  EXPECT_TRUE(recorder.queries().empty());
}

TEST(ListenerTest, EachConnectionHasItsOwnTimeToSendItsLine) {
  Recorder recorder;
  auth_callback::ListenOptions options;
  options.read_timeout = 500ms;
  auto port = auth_callback::listen(recorder.handler(), options);
  ASSERT_TRUE(port.ok()) << port.error().message;
  const int fd = connect_to(*port);
  ASSERT_GE(fd, 0);
  // One byte every 100 ms never completes the line in time, though each
  // byte comes well within the connection's time.
  std::string answer;
  // The poll below also sets the pace: it waits up to 100 ms for the listener to close. Fifty
  // rounds make about 5 s, ten times the read timeout, so a timeout that started afresh with each
  // byte would leave the connection open to the end.
  for (int i = 0; i < 50; ++i) {
    if (send(fd, "G", 1, MSG_NOSIGNAL) != 1) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) == 1) {
      char buffer[64];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  // A closed connection keeps polling as readable, so a poll without waiting tells it from one
  // that is still open, however the loop ended. The recv below must then give end of input or an
  // error, not data.
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 0), 1) << "the connection was still open after 5 s";
  char buffer[64];
  EXPECT_LE(recv(fd, buffer, sizeof buffer, 0), 0);
  close(fd);
  EXPECT_EQ(answer, "");
}

TEST(ListenerTest, OpenConnectionsDoNotDelayTheCallback) {
  Recorder recorder;
  auth_callback::ListenOptions options;
  // Much longer than the 5 s the real request is given below, so the idle connections cannot
  // simply time out in time to make room for it.
  options.read_timeout = 60s;
  auto port = auth_callback::listen(recorder.handler(), options);
  ASSERT_TRUE(port.ok()) << port.error().message;
  // Silent connections, more than the listener keeps, one half-way through its line.
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) {
    idle.push_back(connect_to(*port));
    ASSERT_GE(idle.back(), 0);
  }
  ASSERT_EQ(send(idle[0], "GET /callback?code=", 19, MSG_NOSIGNAL), 19);
  // If the listener served connections one after another, this would wait behind the silent ones,
  // and the receive timeout would put an error text into the answer.
  EXPECT_EQ(round_trip(*port, get("/callback?code=1&state=2"), 5s), page_answer("code=1&state=2"));
  EXPECT_EQ(recorder.wait(), "code=1&state=2");
  for (int fd : idle) close(fd);
}

}  // namespace
