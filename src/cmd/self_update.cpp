#include "cmd/self_update.h"

namespace loom {

Expected<void> RunSelfUpdate(CommandRun& run) {
  (void)run;
  return Unexpected("the self-update command is not available yet");
}

}  // namespace loom
