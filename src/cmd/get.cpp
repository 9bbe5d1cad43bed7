#include "cmd/get.h"

namespace loom {

Expected<void> RunGet(CommandRun& run) {
  (void)run;
  return Unexpected("the get command is not available yet");
}

}  // namespace loom
