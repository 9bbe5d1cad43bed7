#pragma once

// A small HTTPS server on 127.0.0.1 for the update tests, with a throwaway CA
// and server certificate made by the openssl command.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"
#include "support/process.h"

namespace loom::test {

/// Files of a throwaway certificate authority and of a server certificate it signed.
struct TestCertificates {
  std::filesystem::path ca;           ///< the CA certificate, to trust
  std::filesystem::path server_cert;  ///< certificate for 127.0.0.1 and localhost
  std::filesystem::path server_key;   ///< its private key
  std::filesystem::path stranger_ca;  ///< a CA that signed nothing the server shows
};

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

inline void RunOpenssl(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::vector<std::string> argv = {FindOpenssl()};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.cwd = dir.string();
  ProcessResult result = RunProcess(argv, options);
  if (result.status != 0) throw std::runtime_error("openssl " + args.front() + " failed: " + result.err);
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

  std::vector<std::string> request = {"req"};
  request.insert(request.end(), ec_key.begin(), ec_key.end());
  request.insert(request.end(), {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  RunOpenssl(request, dir);
  {
    std::ofstream ext(dir / "server.ext");
    ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
           "basicConstraints=CA:FALSE\n"
           "keyUsage=critical,digitalSignature\n"
           "extendedKeyUsage=serverAuth\n";
  }
  RunOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "test-ca.pem", "-CAkey", "test-ca.key",
              "-set_serial", "2", "-days", "2", "-extfile", "server.ext", "-out", "server.pem"},
             dir);
  return {dir / "test-ca.pem", dir / "server.pem", dir / "server.key", dir / "stranger-ca.pem"};
}

/// Serves fixed replies over HTTPS, one connection at a time, until destroyed.
/// Paths without a reply are answered with 404.
class HttpsTestServer {
 public:
  /// One canned answer.
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;  ///< Location header, for redirects
  };

  HttpsTestServer(const TestCertificates& certificates) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (ctx_ == nullptr || SSL_CTX_use_certificate_chain_file(ctx_, certificates.server_cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, certificates.server_key.c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("cannot load the server certificate");
    }
    listener_.Start([this](int fd) {
      // A client that stalls must not keep the server from stopping.
      timeval timeout{10, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
      Handle(fd);
    });
  }

  ~HttpsTestServer() {
    listener_.Stop();
    SSL_CTX_free(ctx_);
  }

  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  /// Answers GET `path` with `reply` from now on.
  void Serve(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
  }

  /// "https://127.0.0.1:" and the port.
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port()); }
  int port() const { return listener_.port(); }

  /// The paths requested so far, in order.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Handle(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        int n = SSL_read(ssl, buffer, sizeof(buffer));
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      size_t start = request.find(' ');
      size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
      if (end != std::string::npos) Respond(ssl, request.substr(start + 1, end - start - 1));
      SSL_shutdown(ssl);
    }
    ERR_clear_error();
    SSL_free(ssl);
  }

  void Respond(SSL* ssl, const std::string& path) {
    Reply reply{404, "404 page not found\n", ""};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(path);
      if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n" +
                       "Content-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                       "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    std::string message = head + "\r\n" + reply.body;
    size_t sent = 0;
    while (sent < message.size()) {
      int n = SSL_write(ssl, message.data() + sent, static_cast<int>(message.size() - sent));
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  SSL_CTX* ctx_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  LoopbackListener listener_;
};

}  // namespace loom::test
