#include "cmd/apply.h"

namespace loom {

Expected<void> RunApply(CommandRun& run) {
  (void)run;
  return Unexpected("the apply command is not available yet");
}

}  // namespace loom
