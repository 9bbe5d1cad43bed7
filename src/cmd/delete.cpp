#include "cmd/delete.h"

namespace loom {

Expected<void> RunDelete(CommandRun& run) {
  (void)run;
  return Unexpected("the delete command is not available yet");
}

}  // namespace loom
