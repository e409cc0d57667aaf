#include "data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "certificate.h"

namespace ledgora::server {
namespace {

Error errno_error(const std::string& context) {
  return make_error(context + ": " + std::strerror(errno), errno);
}

Status make_dir(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno_error("creating " + path);
  return {};
}

std::string ca_key_beside(const std::string& ca_cert_file) {
  return std::filesystem::path(ca_cert_file).parent_path() / "ca.key";
}

Result<std::shared_ptr<RsaKey>> load_or_create_signing_key(const std::string& dir) {
  const std::string file = dir + "/keys/session-signing.pem";
  if (auto pem = read_file(file)) {
    auto key = RsaKey::from_pem(pem.value());
    if (!key) return make_error(file + ": " + key.error().message);
    if (!key->has_private()) return make_error(file + ": not a private key");
    return std::make_shared<RsaKey>(std::move(key.value()));
  }
  if (auto st = make_dir(dir + "/keys"); !st) return st.error();
  auto key = RsaKey::generate();
  if (!key) return key.error();
  auto pem = key->private_pem();
  if (!pem) return pem.error();
  if (auto st = write_file(file, pem.value(), 0600); !st) return st.error();
  return std::make_shared<RsaKey>(std::move(key.value()));
}

Status ensure_certificate(const std::string& dir, const std::string& ca_cert_file) {
  const std::string cert_file = dir + "/tls/server.crt";
  const std::string key_file = dir + "/tls/server.key";
  auto existing = read_file(cert_file);
  if (existing && std::filesystem::exists(key_file) &&
      certificate_still_good(existing.value(), ca_cert_file))
    return {};
  if (auto st = make_dir(dir + "/tls"); !st) return st;
  auto issued = issue_server_certificate(ca_cert_file, ca_key_beside(ca_cert_file));
  if (!issued) return issued.error();
  if (auto st = write_file(key_file, issued->private_key_pem, 0600); !st) return st;
  return write_file(cert_file, issued->certificate_pem, 0644);
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno_error("reading " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Status write_file(const std::string& path, const std::string& content, unsigned mode) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return errno_error("writing " + tmp);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Error e = errno_error("writing " + tmp);
      ::close(fd);
      return e;
    }
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0) {
    Error e = errno_error("syncing " + tmp);
    ::close(fd);
    return e;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return errno_error("renaming " + tmp);
  return {};
}

Result<DataDir> DataDir::open(const std::string& path, const std::string& ca_cert_file) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return make_error("creating " + path + ": " + ec.message());
  ::chmod(path.c_str(), 0700);
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  auto key = load_or_create_signing_key(absolute);
  if (!key) return key.error();
  if (auto st = ensure_certificate(absolute, ca_cert_file); !st) return st.error();
  if (auto st = make_dir(absolute + "/updates"); !st) return st.error();
  return DataDir(absolute, std::move(key.value()));
}

}  // namespace ledgora::server
