/*
 * Swaps the process-wide SIGXFSZ action and puts it back, so overlapping guards must end in
 * reverse order.
 */
#include "util/ignore_file_size_signal.h"

namespace loom {

IgnoreFileSizeSignal::IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  restore_ = sigaction(SIGXFSZ, &ignore, &previous_) == 0;
}

IgnoreFileSizeSignal::~IgnoreFileSizeSignal() {
  // After a failed install, previous_ holds no saved action to put back.
  if (restore_) sigaction(SIGXFSZ, &previous_, nullptr);
}

}  // namespace loom
