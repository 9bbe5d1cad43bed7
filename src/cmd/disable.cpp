#include "cmd/disable.h"

namespace loom {

Expected<void> RunDisable(CommandRun& run) {
  (void)run;
  return Unexpected("the disable command is not available yet");
}

}  // namespace loom
