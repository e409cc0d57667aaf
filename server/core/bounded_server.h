// httplib servers whose read time-out bounds a whole request. httplib's own
// serving times out each recv() alone, so a client sending a byte every few
// seconds keeps a pool thread forever; here a connection is served on a
// non-blocking socket against deadlines:
//   - the first byte of a request must come within the keep-alive time-out,
//   - the request (TLS handshake, line, headers, body) within the read time-out,
//   - each write of the answer must get bytes taken within the write time-out
//     (a large answer to a slow but reading client still completes).
// Waiting for a request ends as soon as the server stops; an answer already
// being written is still delivered. Each accepted socket also gets
// TCP_NODELAY, as httplib writes an answer's head and body separately.
//
// Configure both like httplib::Server (set_read_timeout, set_write_timeout,
// set_keep_alive_timeout, set_keep_alive_max_count).
#pragma once

#include <httplib.h>

namespace ledgora::server {

class BoundedServer : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t sock) override;
};

class BoundedTlsServer : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;

 private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace ledgora::server
