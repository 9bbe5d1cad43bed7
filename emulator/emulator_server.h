#pragma once

#include <memory>

#include "emulator_options.h"
#include "util/expected.h"

namespace grpc {
class Server;
}

namespace loom::emulator {

class EmulatorService;

/// A running emulator: the PayLoom service on 127.0.0.1.
class EmulatorServer {
 public:
  /// Opens the store and starts serving on 127.0.0.1 at `options.port`.
  static Expected<std::unique_ptr<EmulatorServer>> Start(const EmulatorOptions& options);
  ~EmulatorServer();
  EmulatorServer(const EmulatorServer&) = delete;
  EmulatorServer& operator=(const EmulatorServer&) = delete;

  /// The port listened on (the one picked when 0 was asked for).
  int port() const { return port_; }
  /// Stops taking calls, lets running ones finish (briefly), and returns.
  void Shutdown();

 private:
  EmulatorServer() = default;

  std::unique_ptr<EmulatorService> service_;
  std::unique_ptr<grpc::Server> server_;
  int port_ = 0;
};

}  // namespace loom::emulator
