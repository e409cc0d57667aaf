// Test support: a loopback HTTPS server with its own throw-away CA, which
// records each request verbatim and answers with a scripted raw response.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clerk_fapi::testing {

struct RecordedRequest {
  std::string head;  // request line and header lines, CR LF included, up to the blank line
  std::string body;  // as many bytes as Content-Length announced
};

class TestTlsServer {
 public:
  // Builds a CA and a certificate for 127.0.0.1 and starts listening on an
  // ephemeral port. Aborts the test run if OpenSSL or the socket fails.
  TestTlsServer();
  ~TestTlsServer();
  TestTlsServer(const TestTlsServer&) = delete;
  TestTlsServer& operator=(const TestTlsServer&) = delete;

  // The raw bytes answered to every request from now on (status line,
  // headers, body); the connection is closed after it.
  void set_response(std::string raw);
  // From now on, after the response the connection stays open and silent
  // until the server ends (a service that stalls mid-answer). Connections
  // are served one at a time, so later ones wait.
  void stall_after_response();

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  // PEM of the CA that signed the server certificate.
  const std::string& ca_pem() const { return ca_pem_; }
  std::vector<RecordedRequest> requests() const;

 private:
  void serve();

  struct Tls;
  std::unique_ptr<Tls> tls_;
  std::string ca_pem_;
  int listen_fd_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::string response_;
  std::vector<RecordedRequest> requests_;
  bool stall_ = false;
  bool stopping_ = false;
  std::condition_variable stopped_;
  std::thread thread_;
};

}  // namespace clerk_fapi::testing
