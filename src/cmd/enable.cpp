#include "cmd/enable.h"

namespace loom {

Expected<void> RunEnable(CommandRun& run) {
  (void)run;
  return Unexpected("the enable command is not available yet");
}

}  // namespace loom
