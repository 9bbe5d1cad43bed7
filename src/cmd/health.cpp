#include "cmd/health.h"

namespace loom {

Expected<void> RunHealth(CommandRun& run) {
  (void)run;
  return Unexpected("the health command is not available yet");
}

}  // namespace loom
