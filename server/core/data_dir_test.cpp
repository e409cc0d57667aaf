#include "data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "certificate.h"
#include "ledgora/build_settings.h"
#include "test_temp_dir.h"

namespace ledgora::server {
namespace {

const std::string kCa(settings::kLOCAL_CA_FILE);

unsigned mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(DataDir, CreatesKeysAndCertificateWithPrivateModes) {
  TempDir tmp;
  const std::string dir = tmp.path() + "/data";
  auto opened = DataDir::open(dir, kCa);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir + "/keys/session-signing.pem"), 0600u);
  EXPECT_EQ(mode_of(opened->tls_key_path()), 0600u);
  auto cert = read_file(opened->tls_certificate_path());
  ASSERT_TRUE(cert.ok());
  EXPECT_TRUE(certificate_still_good(cert.value(), kCa));
}

TEST(DataDir, ReopeningKeepsTheSigningKeyAndCertificate) {
  TempDir tmp;
  auto first = DataDir::open(tmp.path(), kCa);
  ASSERT_TRUE(first.ok());
  const std::string cert = read_file(first->tls_certificate_path()).value();
  auto second = DataDir::open(tmp.path(), kCa);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->signing_key().key_id().value(), second->signing_key().key_id().value());
  EXPECT_EQ(read_file(second->tls_certificate_path()).value(), cert);
}

TEST(DataDir, ReplacesACertificateThatNoLongerChainsToTheCa) {
  TempDir tmp;
  auto first = DataDir::open(tmp.path(), kCa);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(write_file(first->tls_certificate_path(), "garbage", 0644).ok());
  auto second = DataDir::open(tmp.path(), kCa);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(certificate_still_good(read_file(second->tls_certificate_path()).value(), kCa));
}

TEST(DataDir, FailsClearlyWithoutTheCaOrWithACorruptKey) {
  TempDir tmp;
  auto no_ca = DataDir::open(tmp.path() + "/a", tmp.path() + "/missing/ca.pem");
  ASSERT_FALSE(no_ca.ok());
  EXPECT_NE(no_ca.error().message.find("ca.pem"), std::string::npos);

  ASSERT_TRUE(DataDir::open(tmp.path() + "/b", kCa).ok());
  ASSERT_TRUE(write_file(tmp.path() + "/b/keys/session-signing.pem",
                         "-----BEGIN PRIVATE KEY-----\nxx\n", 0600)
                  .ok());
  auto corrupt = DataDir::open(tmp.path() + "/b", kCa);
  ASSERT_FALSE(corrupt.ok());
  EXPECT_NE(corrupt.error().message.find("session-signing.pem"), std::string::npos);
}

}  // namespace
}  // namespace ledgora::server
