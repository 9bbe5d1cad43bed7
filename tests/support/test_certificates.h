#pragma once

// Throwaway certificates for the tests that speak TLS, made by the openssl
// command when the tests run, valid for two days: no key is ever kept in the
// repository.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/process.h"

namespace loom::test {

/// Files of a throwaway certificate authority and of a server certificate it signed.
struct TestCertificates {
  std::filesystem::path ca;           ///< the CA certificate, to trust
  std::filesystem::path server_cert;  ///< certificate for 127.0.0.1 and localhost
  std::filesystem::path server_key;   ///< its private key
  std::filesystem::path stranger_ca;  ///< a CA that signed nothing the server shows
};

/// The openssl command found on PATH; throws when there is none.
inline std::string FindOpenssl() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path candidate = std::filesystem::path(dir) / "openssl";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  throw std::runtime_error("the openssl command is not installed");
}

/// Runs openssl with `args` in `dir`; throws, with its error output, when it fails.
inline void RunOpenssl(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::vector<std::string> argv = {FindOpenssl()};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.cwd = dir.string();
  ProcessResult result = RunProcess(argv, options);
  if (result.status != 0) throw std::runtime_error("openssl " + args.front() + " failed: " + result.err);
}

/// Makes `<name>.pem` and `<name>.key` in `dir`: a server certificate for
/// `common_name` and `alt_names` ("IP:127.0.0.1,DNS:localhost"), signed by
/// the CA of MakeTestCertificates.
inline void MakeServerCertificate(const std::filesystem::path& dir, const std::string& name,
                                  const std::string& common_name, const std::string& alt_names) {
  RunOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
              name + ".key", "-out", name + ".csr", "-subj", "/CN=" + common_name},
             dir);
  {
    std::ofstream ext(dir / (name + ".ext"));
    ext << "subjectAltName=" << alt_names << "\n"
        << "basicConstraints=CA:FALSE\n"
           "keyUsage=critical,digitalSignature\n"
           "extendedKeyUsage=serverAuth\n";
  }
  RunOpenssl({"x509", "-req", "-in", name + ".csr", "-CA", "test-ca.pem", "-CAkey", "test-ca.key",
              "-set_serial", "2", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"},
             dir);
}

/// Creates the certificates in `dir`.
inline TestCertificates MakeTestCertificates(const std::filesystem::path& dir) {
  const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                           "-nodes"};
  auto make_ca = [&](const std::string& name) {
    std::vector<std::string> args = {"req", "-x509"};
    args.insert(args.end(), ec_key.begin(), ec_key.end());
    args.insert(args.end(), {"-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj",
                             "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"});
    RunOpenssl(args, dir);
  };
  make_ca("test-ca");
  make_ca("stranger-ca");

  MakeServerCertificate(dir, "server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost");
  return {dir / "test-ca.pem", dir / "server.pem", dir / "server.key", dir / "stranger-ca.pem"};
}

}  // namespace loom::test
