// The local stack's data directory: the SQLite database, the session-token
// signing key, the TLS certificate, the mail outbox and the update feed.
//
// open() creates what is missing (directory mode 0700, secrets 0600): a new
// RSA signing key per directory (never shipped or committed), and a TLS
// certificate from the local CA, reissued when it no longer chains to that CA
// or is about to expire. Immutable after open(); safe to share across threads.
#pragma once

#include <memory>
#include <string>

#include "ledgora/result.h"
#include "rsa_key.h"

namespace ledgora::server {

class DataDir {
 public:
  // `ca_cert_file` is the local CA; its key is expected beside it as ca.key.
  static Result<DataDir> open(const std::string& path, const std::string& ca_cert_file);

  const std::string& path() const { return path_; }
  std::string database_path() const { return path_ + "/ledgora.db"; }
  std::string tls_certificate_path() const { return path_ + "/tls/server.crt"; }
  std::string tls_key_path() const { return path_ + "/tls/server.key"; }
  std::string outbox_path() const { return path_ + "/outbox.jsonl"; }
  std::string updates_path() const { return path_ + "/updates"; }
  const RsaKey& signing_key() const { return *signing_key_; }

 private:
  DataDir(std::string path, std::shared_ptr<RsaKey> key)
      : path_(std::move(path)), signing_key_(std::move(key)) {}

  std::string path_;
  std::shared_ptr<RsaKey> signing_key_;
};

// Whole-file helpers (errno translated here).
Result<std::string> read_file(const std::string& path);
// Writes atomically (temp file + fsync + rename) with the given mode.
Status write_file(const std::string& path, const std::string& content, unsigned mode);

}  // namespace ledgora::server
