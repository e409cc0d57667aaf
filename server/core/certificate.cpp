#include "certificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

#include "openssl_handles.h"

namespace ledgora::server {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

Result<X509Ptr> read_certificate(const std::string& path) {
  FilePtr f(std::fopen(path.c_str(), "r"));
  if (!f) return make_error("cannot open " + path);
  X509Ptr cert(PEM_read_X509(f.get(), nullptr, nullptr, nullptr));
  if (!cert) return openssl_error("reading " + path);
  return cert;
}

Result<PkeyPtr> read_private_key(const std::string& path) {
  FilePtr f(std::fopen(path.c_str(), "r"));
  if (!f) return make_error("cannot open " + path);
  PkeyPtr key(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
  if (!key) return openssl_error("reading " + path);
  return key;
}

bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

Result<IssuedCertificate> issue_server_certificate(const std::string& ca_cert_file,
                                                   const std::string& ca_key_file) {
  auto ca_cert = read_certificate(ca_cert_file);
  if (!ca_cert) return ca_cert.error();
  auto ca_key = read_private_key(ca_key_file);
  if (!ca_key) return ca_key.error();
  if (X509_check_private_key(ca_cert.value().get(), ca_key.value().get()) != 1)
    return openssl_error("the CA key does not match the CA certificate");

  PkeyPtr key(EVP_EC_gen("P-256"));
  if (!key) return openssl_error("generating the TLS key");
  X509Ptr cert(X509_new());
  if (!cert) return openssl_error("creating the certificate");

  unsigned char serial_bytes[16];
  if (RAND_bytes(serial_bytes, sizeof serial_bytes) != 1) return openssl_error("serial number");
  serial_bytes[0] &= 0x7f;
  BignumPtr serial(BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr));
  X509_set_version(cert.get(), 2);
  BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 397L * 24 * 60 * 60);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("ledgora-server"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca_cert.value().get()));

  X509* issuer = ca_cert.value().get();
  if (!add_extension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE") ||
      !add_extension(cert.get(), issuer, NID_key_usage, "critical,digitalSignature") ||
      !add_extension(cert.get(), issuer, NID_ext_key_usage, "serverAuth") ||
      !add_extension(cert.get(), issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
      !add_extension(cert.get(), issuer, NID_subject_key_identifier, "hash") ||
      !add_extension(cert.get(), issuer, NID_authority_key_identifier, "keyid:always"))
    return openssl_error("adding certificate extensions");
  if (X509_sign(cert.get(), ca_key.value().get(), EVP_sha256()) <= 0)
    return openssl_error("signing the certificate");

  BioPtr cert_bio(BIO_new(BIO_s_mem()));
  BioPtr key_bio(BIO_new(BIO_s_mem()));
  if (!PEM_write_bio_X509(cert_bio.get(), cert.get()) ||
      !PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
    return openssl_error("writing the certificate");
  return IssuedCertificate{bio_to_string(cert_bio.get()), bio_to_string(key_bio.get())};
}

bool certificate_still_good(const std::string& certificate_pem, const std::string& ca_cert_file,
                            int min_days_left) {
  auto ca_cert = read_certificate(ca_cert_file);
  if (!ca_cert) return false;
  BioPtr bio(BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size())));
  X509Ptr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  bool good = false;
  if (cert) {
    EVP_PKEY* ca_public = X509_get0_pubkey(ca_cert.value().get());
    const time_t horizon = time(nullptr) + time_t(min_days_left) * 24 * 60 * 60;
    good = ca_public && X509_verify(cert.get(), ca_public) == 1 &&
           X509_cmp_time(X509_get0_notAfter(cert.get()), const_cast<time_t*>(&horizon)) > 0;
  }
  ERR_clear_error();
  return good;
}

}  // namespace ledgora::server
