#pragma once

// A plain HTTP proxy on 127.0.0.1 that tunnels CONNECT requests on loopback:
// either every one to one local port, whatever host it names (a build of loom
// whose update server is a made-up host reaches the test's HTTPS server
// through it, as any program that honours https_proxy would, while the TLS
// session still runs end to end), or each to the loopback port it names, for
// API calls that must go through a proxy. It counts the tunnels it opens.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/loopback_listener.h"

namespace loom::test {

/// Tunnels CONNECT requests, one at a time, until destroyed.
class ConnectProxy {
 public:
  /// Tunnels every request to 127.0.0.1:`target_port`.
  explicit ConnectProxy(int target_port) : target_port_(target_port) {
    listener_.Start([this](int fd) { Serve(fd); });
  }
  /// Tunnels each request to the port it names, on 127.0.0.1, when the host
  /// it names is 127.0.0.1 or localhost; refuses any other with 403.
  ConnectProxy() : ConnectProxy(0) {}

  ~ConnectProxy() { listener_.Stop(); }

  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  /// "http://127.0.0.1:" and the port, for https_proxy.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.port()); }

  /// The "host:port" of every CONNECT request so far, in order.
  std::vector<std::string> Targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  // The port of "127.0.0.1:PORT" or "localhost:PORT"; 0 for any other target.
  static int LoopbackPort(const std::string& target) {
    for (const std::string host : {"127.0.0.1:", "localhost:"}) {
      if (target.rfind(host, 0) != 0) continue;
      const std::string digits = target.substr(host.size());
      if (digits.empty() || digits.size() > 5 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
      }
      const int port = std::stoi(digits);
      return port <= 65535 ? port : 0;
    }
    return 0;
  }

  static bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = send(fd, data, size, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  void Serve(int client) {
    // The client sends the request head and waits for the answer before it
    // starts TLS, so nothing past the head is read here.
    std::string head;
    char c = 0;
    while (head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos) {
      if (!WaitReadable(client) || recv(client, &c, 1, 0) != 1) return;
      head.push_back(c);
    }
    const std::string method = "CONNECT ";
    const size_t end = head.find(' ', method.size());
    if (head.rfind(method, 0) != 0 || end == std::string::npos) {
      const std::string refusal = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n";
      SendAll(client, refusal.data(), refusal.size());
      return;
    }
    const std::string target = head.substr(method.size(), end - method.size());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(target);
    }
    int port = target_port_;
    if (port == 0) port = LoopbackPort(target);
    if (port == 0) {
      const std::string refusal = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
      SendAll(client, refusal.data(), refusal.size());
      return;
    }
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      const std::string refusal = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
      SendAll(client, refusal.data(), refusal.size());
      if (server >= 0) close(server);
      return;
    }
    const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (SendAll(client, established.data(), established.size())) Relay(client, server);
    close(server);
  }

  // Copies bytes both ways until either side hangs up or stalls.
  static void Relay(int client, int server) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[65536];
    while (true) {
      int ready = poll(fds, 2, kStallMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        ssize_t n = recv(fds[i].fd, buffer, sizeof(buffer), 0);
        if (n <= 0 || !SendAll(fds[1 - i].fd, buffer, static_cast<size_t>(n))) return;
      }
    }
  }

  static bool WaitReadable(int fd) {
    pollfd one = {fd, POLLIN, 0};
    return poll(&one, 1, kStallMs) == 1;
  }

  static constexpr int kStallMs = 10000;
  const int target_port_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  // Last, so that it stops before what its handler uses goes away.
  LoopbackListener listener_;
};

}  // namespace loom::test
