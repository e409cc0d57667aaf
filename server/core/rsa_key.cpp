/*
 * Creates, reads and writes RSA keys through OpenSSL, signs and verifies with them, and derives
 * their public JWK values. Both factories hand the key to an owning pointer and record whether it
 * has a private half, which sign() checks first. OpenSSL failures come back as errors that empty
 * the thread's error queue; verify() answers false instead and clears the queue itself.
 */
#include "rsa_key.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <vector>

#include "base64url.h"
#include "crypto.h"

namespace ledgora::server {

Result<RsaKey> RsaKey::generate(int bits) {
  PkeyPtr key(EVP_RSA_gen(static_cast<unsigned>(bits)));
  if (!key) return openssl_error("generating an RSA key");
  return RsaKey(std::move(key), true);
}

Result<RsaKey> RsaKey::from_pem(std::string_view pem) {
  // The BIO reads the caller's memory without copying it, so pem must stay valid until parsing is
  // done.
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return openssl_error("reading a key");
  // The label picks the parser and also becomes the has_private_ flag.
  const bool is_private = pem.find("PRIVATE KEY") != std::string_view::npos;
  PkeyPtr key(is_private ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                         : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key) return openssl_error("reading a key");
  // Both parsers accept other key types as well, such as EC.
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return make_error("the key is not RSA");
  return RsaKey(std::move(key), is_private);
}

Result<std::string> RsaKey::private_pem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  // No cipher is passed, so the PEM comes out unencrypted.
  if (!bio ||
      !PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr))
    return openssl_error("writing the private key");
  return bio_to_string(bio.get());
}

Result<std::string> RsaKey::public_pem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || !PEM_write_bio_PUBKEY(bio.get(), key_.get()))
    return openssl_error("writing the public key");
  return bio_to_string(bio.get());
}

Result<std::string> RsaKey::sign(std::string_view data) const {
  if (!has_private_) return make_error("signing needs a private key");
  MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1)
    return openssl_error("starting a signature");
  std::size_t size = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  // With a null output this call only reports the largest possible size, 256 bytes for a 2048-bit
  // key. The second call signs and sets the real size, to which the string is then cut.
  if (EVP_DigestSign(ctx.get(), nullptr, &size, in, data.size()) != 1)
    return openssl_error("signing");
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, in,
                     data.size()) != 1)
    return openssl_error("signing");
  signature.resize(size);
  return signature;
}

bool RsaKey::verify(std::string_view data, std::string_view signature) const {
  MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1) {
    ERR_clear_error();
    return false;
  }
  const int rc = EVP_DigestVerify(
      ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
      reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // A mismatch can queue errors too, which the next openssl_error() on this thread would otherwise
  // report.
  ERR_clear_error();
  // 0 is a mismatch and a negative value an error, so the test is for exactly 1.
  return rc == 1;
}

Result<std::string> RsaKey::bignum_param(const char* name) const {
  BIGNUM* raw = nullptr;
  // As raw is null, OpenSSL allocates the number, and bn takes over freeing it.
  if (EVP_PKEY_get_bn_param(key_.get(), name, &raw) != 1) return openssl_error("reading the key");
  BignumPtr bn(raw);
  // The shortest length, without leading zeros: the exponent 65537 takes 3 bytes, 01 00 01, which
  // encode to "AQAB".
  std::vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(bn.get())));
  BN_bn2bin(bn.get(), bytes.data());
  return base64url_encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<std::string> RsaKey::modulus() const { return bignum_param(OSSL_PKEY_PARAM_RSA_N); }
Result<std::string> RsaKey::exponent() const { return bignum_param(OSSL_PKEY_PARAM_RSA_E); }

Result<std::string> RsaKey::key_id() const {
  unsigned char* der = nullptr;
  // With der null, i2d_PUBKEY allocates the buffer, which is released once it has been hashed.
  const int size = i2d_PUBKEY(key_.get(), &der);
  if (size <= 0) return openssl_error("encoding the public key");
  std::string digest =
      sha256(std::string_view(reinterpret_cast<const char*>(der), std::size_t(size)));
  OPENSSL_free(der);
  // 12 bytes give 16 characters. Only the public half is hashed, so a private key and its public
  // counterpart share one id.
  return base64url_encode(std::string_view(digest).substr(0, 12));
}

}  // namespace ledgora::server
