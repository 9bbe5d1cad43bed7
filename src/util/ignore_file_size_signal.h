#pragma once

// A write beyond the process's file size limit (RLIMIT_FSIZE) raises SIGXFSZ,
// which by default ends the process and leaves a partial file behind. While
// this guard lives the signal is ignored, so the write fails with EFBIG and
// its caller can clean up.

#include <signal.h>

namespace loom {

/// Ignores SIGXFSZ from construction to destruction, then restores what was there.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal();
  ~IgnoreFileSizeSignal();
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction previous_ {};
  bool restore_ = false;
};

}  // namespace loom
