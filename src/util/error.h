#pragma once

#include <string>
#include <utility>

namespace loom {

/// An error travelling up to the command that reports it. Messages are
/// lower-case sentences without a final full stop.
struct Error {
  /// The text printed after "Error: ".
  std::string message;
  /// A gRPC status code for call errors, or -1 for everything else, so that
  /// callers can tell a missing item from an unreachable endpoint.
  int code = -1;

  Error() = default;
  explicit Error(std::string msg, int status_code = -1) : message(std::move(msg)), code(status_code) {}
};

}  // namespace loom
