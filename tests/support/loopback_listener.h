#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace loom::test {

/// A listening socket on 127.0.0.1, on a port of its own, whose connections
/// are handed one at a time to a handler on a thread of its own.
class LoopbackListener {
 public:
  /// Listens; throws when it cannot. Until Start, the kernel completes each
  /// connection and nothing ever reads or writes it: a server that hangs
  /// before it speaks.
  LoopbackListener();
  /// Stops, as Stop does.
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  /// Hands each accepted connection to `handle`, closing it afterwards; a
  /// client that hangs up early does not end the test process.
  void Start(std::function<void(int fd)> handle);
  /// Stops accepting and waits for the connection being handled; the owner
  /// calls it before it takes away what the handler uses.
  void Stop();
  /// The port listened on.
  int port() const { return port_; }

 private:
  void AcceptLoop();

  int listen_fd_ = -1;
  int port_ = 0;
  std::function<void(int)> handle_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace loom::test
