#pragma once

// A loom-emulator child process on a free loopback port, for the benchmarks.

#include <sys/types.h>

#include <string>
#include <vector>

namespace loom::bench {

/// A running loom-emulator with the benchmark credentials ("bench", "tok").
class EmulatorProcess {
 public:
  /// Starts `binary` with `extra_args` after the port and credentials, and
  /// waits for the port it prints; exits the benchmark if it does not start.
  EmulatorProcess(const std::string& binary, const std::vector<std::string>& extra_args);
  /// Stops the emulator and waits for it.
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  /// "127.0.0.1:PORT".
  const std::string& host() const { return host_; }

 private:
  pid_t pid_ = -1;
  std::string host_;
};

/// The project ID every benchmark emulator demands.
inline constexpr const char* kBenchProject = "bench";
/// The access token every benchmark emulator demands.
inline constexpr const char* kBenchToken = "tok";

}  // namespace loom::bench
