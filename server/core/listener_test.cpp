/*
 * Drives real listeners over loopback, mostly on free ports picked through start(0). The TLS
 * fixture serves three routes to a client that verifies the certificate. The remaining tests build
 * their listeners directly, and several use a raw socket client whose requests never become
 * complete. With those they check that slow clients leave room for others, that the read timeout
 * covers the whole request, and that stop() does not wait for them.
 */
#include "listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "data_dir.h"
#include "ledgora/build_settings.h"
#include "test_temp_dir.h"

namespace ledgora::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Goes to DataDir::open and to the TLS client alike, so the client accepts the listener's
// certificate only if it chains to this CA.
const std::string kCa(settings::kLOCAL_CA_FILE);

// A raw loopback connection for clients that send their request slowly.
class SlowClient {
 public:
  explicit SlowClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect is recorded rather than thrown, so that a test can assert on it.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~SlowClient() { ::close(fd_); }
  SlowClient(const SlowClient&) = delete;
  SlowClient& operator=(const SlowClient&) = delete;

  bool connected() const { return connected_; }
  // False when the bytes could not be sent (the server closed the connection).
  bool send(const std::string& bytes) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
    // process. A partial send counts as a failure too.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // True once the server has closed its side, whatever it answered before.
  bool closed_by_server() {
    char buffer[512];
    while (true) {
      // Never blocks: 0 is the end of the stream, EAGAIN means still open with nothing to read,
      // and another error such as a reset counts as closed. Received bytes are thrown away and the
      // loop reads on.
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The blank line that ends the headers is missing, so the server keeps waiting, and each further
// "a" only lengthens the X-Slow value.
const char* const kPartialRequest = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

class TlsListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = DataDir::open(tmp_.path(), kCa);
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    // The limit of 1024 bytes is what the 4096-byte body in the error test exceeds.
    auto listener = Listener::tls({.name = "test", .max_body_bytes = 1024},
                                  dir->tls_certificate_path(), dir->tls_key_path());
    ASSERT_TRUE(listener.ok()) << listener.error().message;
    listener_ = std::move(listener.value());
    // Routes go in before start(), since the workers read the route table without a lock.
    listener_->server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ok\":true}", "application/json");
    });
    listener_->server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    listener_->server().Get("/boom", [](const httplib::Request&, httplib::Response&) {
      throw std::runtime_error("secret internals");
    });
    ASSERT_TRUE(listener_->start(0).ok());
  }

  std::unique_ptr<httplib::SSLClient> client() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", listener_->port());
    c->set_ca_cert_path(kCa.c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }

  // Declared before listener_ and therefore destroyed after it, so the listener has stopped by the
  // time the directory object goes.
  TempDir tmp_;
  std::unique_ptr<Listener> listener_;
};

// client() has verification switched on, so getting a response at all shows that the certificate
// was accepted.
TEST_F(TlsListenerTest, ServesOverTlsVerifiedByTheLocalCa) {
  auto c = client();
  auto res = c->Get("/hello");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "{\"ok\":true}");
}

TEST_F(TlsListenerTest, ErrorsAnswerTheServiceShapeWithoutInternals) {
  auto c = client();
  struct Case {
    std::string path;
    std::string body;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"/nowhere", "", 404, "resource_not_found"},
      {"/boom", "", 500, "internal_error"},
      {"/echo", std::string(4096, 'x'), 413, "request_body_too_large"},
  };
  for (const auto& k : cases) {
    // A case without a body is sent as GET, one with a body as POST.
    auto res = k.body.empty() ? c->Get(k.path) : c->Post(k.path, k.body, "text/plain");
    ASSERT_TRUE(res) << k.path;
    EXPECT_EQ(res->status, k.status) << k.path;
    // The false turns parse exceptions off; malformed JSON becomes a discarded value, which the
    // is_object() check then reports.
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << res->body;
    EXPECT_EQ(body["errors"][0]["code"], k.code) << k.path;
    EXPECT_EQ(res->body.find("secret internals"), std::string::npos);
  }
}

// Both sockets set SO_REUSEADDR, which on Linux still does not let a second one bind a port that
// another is listening on.
TEST(Listener, RefusesAPortThatIsTaken) {
  Listener first({.name = "a"});
  ASSERT_TRUE(first.start(0).ok());
  Listener second({.name = "b"});
  auto st = second.start(first.port());
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().message.find(std::to_string(first.port())), std::string::npos);
}

TEST(Listener, SlowClientsDoNotHoldBackOthers) {
  Listener listener({.name = "api"});
  listener.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello", "text/plain");
  });
  ASSERT_TRUE(listener.start(0).ok());
  // More slow clients than httplib's default pool of max(8, cores - 1) threads.
  const unsigned count = std::max(8u, std::thread::hardware_concurrency()) + 8;
  // With 8 cores, count is max(8, 8) + 8 = 16. The listener has 64 workers by default, so the
  // ordinary client still finds one free.
  std::vector<std::unique_ptr<SlowClient>> slow;
  for (unsigned i = 0; i < count; ++i) {
    slow.push_back(std::make_unique<SlowClient>(listener.port()));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->send(kPartialRequest));
  }
  std::atomic<bool> done = false;
  std::thread drip([&] {
    while (!done) {
      for (auto& c : slow) c->send("a");
      std::this_thread::sleep_for(200ms);
    }
  });
  std::this_thread::sleep_for(300ms);  // every slow connection has been accepted

  httplib::Client client("127.0.0.1", listener.port());
  client.set_connection_timeout(5, 0);
  // 5 s is less than the listener's default read timeout of 10 s, so the answer cannot come merely
  // from slow clients being cut off and freeing their workers.
  client.set_read_timeout(5, 0);
  auto res = client.Get("/hello");
  // The drip thread is ended before the assertions: an ASSERT that returned while it was joinable
  // would terminate the process.
  done = true;
  drip.join();
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "hello");
}

TEST(Listener, ATricklingClientIsCutOffAtTheReadTimeout) {
  TempDir tmp;
  auto dir = DataDir::open(tmp.path(), kCa);
  ASSERT_TRUE(dir.ok()) << dir.error().message;
  struct Case {
    const char* name;
    bool tls;
    std::string opening;
    std::string drip;
  };
  // The explicit length of 5 keeps the final zero byte of the record header. Its length field,
  // 0x3f00, announces 16128 bytes, while a byte every 100 ms delivers about 50 in 5 s, so the
  // handshake cannot complete.
  const Case cases[] = {
      {"request headers", false, kPartialRequest, "a"},
      // A TLS record header announcing a 16 KB handshake message.
      {"TLS handshake", true, std::string("\x16\x03\x01\x3f\x00", 5), std::string(1, '\0')},
  };
  for (const auto& k : cases) {
    const ListenerOptions options{.name = "slow", .read_timeout = 1s};
    std::unique_ptr<Listener> listener;
    if (k.tls) {
      auto made = Listener::tls(options, dir->tls_certificate_path(), dir->tls_key_path());
      ASSERT_TRUE(made.ok()) << made.error().message;
      listener = std::move(made.value());
    } else {
      listener = std::make_unique<Listener>(options);
    }
    ASSERT_TRUE(listener->start(0).ok());
    SlowClient client(listener->port());
    ASSERT_TRUE(client.connected() && client.send(k.opening)) << k.name;
    // A byte every 100 ms would keep a per-read time-out from ever firing.
    bool cut_off = false;
    for (const auto start = Clock::now(); !cut_off && Clock::now() - start < 5s;) {
      std::this_thread::sleep_for(100ms);
      // Either sign is enough. The first send after the server closes may still succeed, so a
      // failed send alone could notice the cut late.
      cut_off = !client.send(k.drip) || client.closed_by_server();
    }
    EXPECT_TRUE(cut_off) << k.name << ": still open after 5 s";
  }
}

TEST(Listener, StopDoesNotWaitForRequestsStillArriving) {
  Listener listener({.name = "api"});
  ASSERT_TRUE(listener.start(0).ok());
  SlowClient a(listener.port()), b(listener.port());
  ASSERT_TRUE(a.send(kPartialRequest) && b.send(kPartialRequest));
  // Gives the workers time to pick up both connections, so that stop() meets requests that are
  // being read.
  std::this_thread::sleep_for(200ms);
  const auto start = Clock::now();
  listener.stop();
  // The read timeout is the default 10 s here, so a stop() that waited for it would miss this
  // limit.
  EXPECT_LT(Clock::now() - start, 3s);
}

}  // namespace
}  // namespace ledgora::server
