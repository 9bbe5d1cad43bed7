#include "cmd/validate.h"

namespace loom {

Expected<void> RunValidate(CommandRun& run) {
  (void)run;
  return Unexpected("the validate command is not available yet");
}

}  // namespace loom
