#include "cmd/list.h"

namespace loom {

Expected<void> RunList(CommandRun& run) {
  (void)run;
  return Unexpected("the list command is not available yet");
}

}  // namespace loom
