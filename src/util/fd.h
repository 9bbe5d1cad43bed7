#pragma once

// The one owner of an open file descriptor. A descriptor held in a plain int
// leaks when anything between its open and its close throws or returns early;
// held in an Fd it is closed on every way out.

#include <string_view>

#include "util/expected.h"

namespace loom {

/// An open file descriptor, closed when destroyed; empty (-1) when it holds none.
class Fd {
 public:
  /// Holds nothing.
  Fd() = default;
  /// Takes over `fd`, which may be -1 (a failed open) for nothing.
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept;
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  /// Closes the descriptor held, leaving errno as it was.
  ~Fd();

  /// The descriptor, -1 when none is held.
  int Get() const { return fd_; }
  /// Whether a descriptor is held.
  explicit operator bool() const { return fd_ >= 0; }

  /// Hands the descriptor to the caller, who closes it from now on, and holds nothing.
  [[nodiscard]] int Release();
  /// Closes the descriptor held, if any (leaving errno as it was), and takes over `fd`.
  void Reset(int fd = -1);
  /// Closes the descriptor now, for a caller to whom the result matters (a
  /// failure may be a delayed write error); holds nothing afterwards, failed
  /// or not. Errors read "close <shown>: <reason>".
  Expected<void> Close(std::string_view shown);

 private:
  int fd_ = -1;
};

}  // namespace loom
