#include "client/trusted_certificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "support/test_certificates.h"

namespace loom {
namespace {

class TrustedCertificatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    const test::TestCertificates made = test::MakeTestCertificates(dir_->path());
    ca_ = new std::string(dir_->Read(made.ca.filename().string()));
    stranger_ = new std::string(dir_->Read(made.stranger_ca.filename().string()));
  }
  static void TearDownTestSuite() {
    delete ca_;
    delete stranger_;
    delete dir_;
  }

  static test::TempDir* dir_;
  static std::string* ca_;
  static std::string* stranger_;
};

test::TempDir* TrustedCertificatesTest::dir_ = nullptr;
std::string* TrustedCertificatesTest::ca_ = nullptr;
std::string* TrustedCertificatesTest::stranger_ = nullptr;

// A bundle as the system's are written, with text between the certificates
// and Windows line ends, gives its certificates alone.
TEST_F(TrustedCertificatesTest, KeepsEveryCertificateAndNothingAround) {
  std::string crlf;
  for (char c : *stranger_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Expected<std::string> blocks =
      CheckedCertificates("# Test CA\n" + *ca_ + "\n# Stranger\r\n" + crlf + "trailing words\n", "CA file x");
  ASSERT_TRUE(blocks) << blocks.error().message;
  EXPECT_EQ(*blocks, *ca_ + crlf);
}

TEST_F(TrustedCertificatesTest, RefusesTheFirstBlockThatIsNotACertificate) {
  const std::string damaged = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
  const struct {
    std::string pem;
    std::string error;
  } cases[] = {
      {"", "CA file x holds no PEM certificate"},
      {"CERTIFICATE\n", "CA file x holds no PEM certificate"},
      {damaged + *ca_, "CA file x: block 1 (line 1) is a certificate that cannot be read"},
      {"-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n" + *ca_,
       "CA file x: block 1 (line 1) is \"PRIVATE KEY\", not a certificate"},
      {"-----BEGIN CERTIFICATE\x1b[2J-----\nAAAA\n-----END CERTIFICATE-----\n",
       "CA file x: block 1 (line 1) is \"CERTIFICATE\\x1b[2J\", not a certificate"},
      {"\n\n-----BEGIN CERTIFICATE-----\nAAAA\n", "CA file x: block 1 (line 3) has no END line"},
  };
  for (const auto& c : cases) {
    Expected<std::string> blocks = CheckedCertificates(c.pem, "CA file x");
    ASSERT_FALSE(blocks) << c.error;
    EXPECT_EQ(blocks.error().message, c.error);
  }
}

// Without SSL_CERT_FILE, OpenSSL's own default file; with it, that file.
TEST_F(TrustedCertificatesTest, SystemCertificatesFollowSslCertFile) {
  const std::string path = (dir_->path() / "test-ca.pem").string();
  setenv("SSL_CERT_FILE", path.c_str(), 1);
  Expected<std::string> chosen = ReadSystemCertificates();
  unsetenv("SSL_CERT_FILE");
  ASSERT_TRUE(chosen) << chosen.error().message;
  EXPECT_EQ(*chosen, *ca_);
  setenv("SSL_CERT_FILE", (dir_->path() / "missing.pem").c_str(), 1);
  Expected<std::string> missing = ReadSystemCertificates();
  unsetenv("SSL_CERT_FILE");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "cannot read the system's CA certificates: open " +
                                         (dir_->path() / "missing.pem").string() +
                                         ": no such file or directory");
}

}  // namespace
}  // namespace loom
