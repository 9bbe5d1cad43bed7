#pragma once

// A small HTTPS server on 127.0.0.1 for the update tests, with a throwaway CA
// and server certificate (support/test_certificates.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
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
#include "support/test_certificates.h"

namespace loom::test {

/// Serves fixed replies over HTTPS, one connection at a time, until destroyed.
/// Paths without a reply are answered with 404.
class HttpsTestServer {
 public:
  /// One canned answer.
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;  ///< Location header, for redirects
    /// How the answer goes: whole, never (the request is read and the
    /// connection held until the client leaves), or a body without end.
    enum class Mode { kWhole, kStall, kEndless } mode = Mode::kWhole;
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
    stopping_ = true;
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
    if (reply.mode == Reply::Mode::kStall) {
      // Held until the client gives up and closes, or the server stops.
      while (!stopping_) {
        pollfd one = {SSL_get_fd(ssl), POLLIN, 0};
        if (poll(&one, 1, 50) == 1) return;
      }
      return;
    }
    if (reply.mode == Reply::Mode::kEndless) {
      // No length: the body runs until the connection closes, which this one never does.
      const std::string endless_head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
      if (SSL_write(ssl, endless_head.data(), static_cast<int>(endless_head.size())) <= 0) return;
      const std::string chunk(64 << 10, 'x');
      while (!stopping_ && SSL_write(ssl, chunk.data(), static_cast<int>(chunk.size())) > 0) {
      }
      return;
    }
    std::string message = head + "\r\n" + reply.body;
    size_t sent = 0;
    while (sent < message.size()) {
      int n = SSL_write(ssl, message.data() + sent, static_cast<int>(message.size() - sent));
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  SSL_CTX* ctx_ = nullptr;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  LoopbackListener listener_;
};

}  // namespace loom::test
