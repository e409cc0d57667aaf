// RAII owners for the OpenSSL handles the local stack uses, and the one place
// where OpenSSL's error queue becomes an ledgora::Error.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "ledgora/result.h"

namespace ledgora::server {

template <class T, void (*Free)(T*)>
struct OpenSslDeleter {
  void operator()(T* p) const { Free(p); }
};

using PkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslDeleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, OpenSslDeleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BIGNUM, BN_free>>;

inline void bio_free_all(BIO* b) { BIO_free_all(b); }
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, bio_free_all>>;

// "<context>: <first queued OpenSSL reason>", draining the thread's queue.
Error openssl_error(const std::string& context);

// Reads everything written to a memory BIO.
std::string bio_to_string(BIO* bio);

}  // namespace ledgora::server
