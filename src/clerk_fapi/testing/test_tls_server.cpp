/*
 * A small HTTPS server for tests, with a CA and server certificate made afresh in the constructor.
 * One thread takes connections one after another, reads a single HTTP request from each, records
 * it and sends the raw bytes given to set_response(). A client must trust the CA in ca_pem_ to get
 * through the handshake. The mutex guards the response, the recorded requests and the flags, which
 * the test's thread and the server's thread share.
 */
#include "clerk_fapi/testing/test_tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace clerk_fapi::testing {
namespace {

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "test TLS server: %s\n", what);
  // Prints OpenSSL's own error queue, which may be empty when a socket call was what failed.
  ERR_print_errors_fp(stderr);
  std::abort();
}

// Carries the free function in the type, so the smart pointers below need no deleter object passed
// to them.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using CtxPtr = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Deleter<SSL, SSL_free>>;

KeyPtr new_key() {
  KeyPtr key(EVP_EC_gen("P-256"));
  if (!key) die("key generation failed");
  return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext || !X509_add_ext(cert, ext, -1)) die("certificate extension failed");
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_EXTENSION_free(ext);
}

// With a null issuer the certificate is a self-signed CA, and issuer_key must then be its own key;
// otherwise it is a server certificate signed by that issuer.
CertPtr new_cert(const char* common_name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key,
                 long serial) {
  CertPtr cert(X509_new());
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago, which tolerates small clock differences, until a day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (issuer) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The hash is taken from the public key, which must therefore have been set already.
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  }
  // Signing comes last because the signature covers all the fields and extensions set above.
  if (!X509_sign(cert.get(), issuer_key, EVP_sha256())) die("signing failed");
  return cert;
}

std::string to_pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own memory, so it is copied before the BIO is freed.
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Expects the head with its last line break. The match starts with a line break, so it finds a
// header line and not part of another name; 17 is the length of the search text, and strtoul skips
// the blank after the colon. Without the header the length is 0.
size_t content_length(const std::string& head) {
  const std::string h = lower(head);
  const auto at = h.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::strtoul(h.c_str() + at + 17, nullptr, 10);
}

}  // namespace

struct TestTlsServer::Tls {
  CtxPtr ctx;
};

TestTlsServer::TestTlsServer() : tls_(std::make_unique<Tls>()) {
  KeyPtr ca_key = new_key();
  CertPtr ca = new_cert("Ledgora test CA", ca_key.get(), nullptr, ca_key.get(), 1);
  KeyPtr server_key = new_key();
  CertPtr server = new_cert("127.0.0.1", server_key.get(), ca.get(), ca_key.get(), 2);
  ca_pem_ = to_pem(ca.get());

  tls_->ctx.reset(SSL_CTX_new(TLS_server_method()));
  // The certificate is loaded before the key, so that OpenSSL can refuse a key that does not
  // belong to it. The context holds its own references; the local pointers may go.
  if (!tls_->ctx || SSL_CTX_use_certificate(tls_->ctx.get(), server.get()) != 1 ||
      SSL_CTX_use_PrivateKey(tls_->ctx.get(), server_key.get()) != 1) {
    die("TLS context setup failed");
  }

  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    die("socket setup failed");
  }
  port_ = ntohs(addr.sin_port);
  response_ = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  // Started last, since serve() uses the socket, the TLS context and the response set up above.
  thread_ = std::thread([this] { serve(); });
}

TestTlsServer::~TestTlsServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The thread may be waiting in a stalled connection or in accept4(); this wakes the first,
  // shutdown() the second.
  stopped_.notify_all();
  shutdown(listen_fd_, SHUT_RDWR);  // wakes the blocking accept()
  thread_.join();
  close(listen_fd_);
}

// Applies from the next complete request on. An empty string makes the server send no response at
// all.
void TestTlsServer::set_response(std::string raw) {
  std::lock_guard lock(mutex_);
  response_ = std::move(raw);
}

// Stays on once set. The stalled connection holds the only thread until the destructor runs, so
// later connections are not served.
void TestTlsServer::stall_after_response() {
  std::lock_guard lock(mutex_);
  stall_ = true;
}

std::string TestTlsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> TestTlsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestTlsServer::serve() {
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      continue;
    }
    SslPtr ssl(SSL_new(tls_->ctx.get()));
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) == 1) {
      RecordedRequest request;
      std::string data;
      char buffer[4096];
      size_t head_end = std::string::npos;
      bool complete = false;
      while (!complete) {
        const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (head_end == std::string::npos) head_end = data.find("\r\n\r\n");
        if (head_end != std::string::npos) {
          // With head_end at 60 and a content length of 5, the request is complete at 69 bytes:
          // 60, the 4 of the blank line, and the body.
          complete = data.size() >= head_end + 4 + content_length(data.substr(0, head_end + 2));
        }
      }
      // A failed handshake or a connection that ends early leaves no record and gets no answer.
      if (complete) {
        request.head = data.substr(0, head_end + 2);
        request.body = data.substr(head_end + 4);
        std::string response;
        bool stall = false;
        {
          std::lock_guard lock(mutex_);
          // Recorded before the answer goes out, so a client that has its response will find the
          // request in requests(). The copies let the write happen without the lock.
          requests_.push_back(request);
          response = response_;
          stall = stall_;
        }
        if (!response.empty()) {
          SSL_write(ssl.get(), response.data(), static_cast<int>(response.size()));
        }
        if (stall) {
          std::unique_lock lock(mutex_);
          // wait() releases the mutex meanwhile, so requests() and the destructor can still take
          // it.
          stopped_.wait(lock, [this] { return stopping_; });
        }
        SSL_shutdown(ssl.get());
      }
    }
    // The SSL object goes first as it still refers to fd; SSL_set_fd leaves closing the descriptor
    // to this code.
    ssl.reset();
    close(fd);
  }
}

}  // namespace clerk_fapi::testing
