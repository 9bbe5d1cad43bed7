/*
 * Runs a small TCP server for tests: the constructor binds and listens, Start launches the
 * accepting thread, and Stop wakes and joins it. A listener is started once, since stopping_ is
 * never reset.
 */
#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace loom::test {

LoopbackListener::LoopbackListener() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listen_fd_ >= 0) close(listen_fd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  Stop();
  close(listen_fd_);
}

void LoopbackListener::Start(std::function<void(int fd)> handle) {
  signal(SIGPIPE, SIG_IGN);
  handle_ = std::move(handle);
  thread_ = std::thread([this] { AcceptLoop(); });
}

// The flag is set before shutdown wakes the blocked accept4, so the loop sees it and returns. The
// descriptor is closed only after the join, so its number cannot be reused under the thread.
void LoopbackListener::Stop() {
  stopping_ = true;
  shutdown(listen_fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
}

void LoopbackListener::AcceptLoop() {
  while (!stopping_) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_ || errno == EINVAL || errno == EBADF) return;
      continue;
    }
    handle_(fd);
    close(fd);
  }
}

}  // namespace loom::test
