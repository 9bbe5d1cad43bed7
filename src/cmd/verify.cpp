#include "cmd/verify.h"

namespace loom {

Expected<void> RunVerify(CommandRun& run) {
  (void)run;
  return Unexpected("the verify command is not available yet");
}

}  // namespace loom
