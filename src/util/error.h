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
  /// True when the command has already told the user why it failed in lines
  /// of its own: no "Error:" line follows, only the failing exit status.
  bool shown = false;
  /// True for a wrong use of the command (a missing argument, two selections
  /// that exclude each other): its help is printed before the "Error:" line.
  bool show_help = false;

  Error() = default;
  explicit Error(std::string msg, int status_code = -1) : message(std::move(msg)), code(status_code) {}
};

/// A failure that the command has already reported in its own words.
inline Error ShownFailure(std::string message) {
  Error error(std::move(message));
  error.shown = true;
  return error;
}

/// A wrong use of the command, reported after the command's help.
inline Error UsageError(std::string message) {
  Error error(std::move(message));
  error.show_help = true;
  return error;
}

}  // namespace loom
