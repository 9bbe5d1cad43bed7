#include "cmd/match.h"

namespace loom {

Expected<void> RunMatch(CommandRun& run) {
  (void)run;
  return Unexpected("the match command is not available yet");
}

}  // namespace loom
