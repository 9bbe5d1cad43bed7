#include "cmd/backup.h"

namespace loom {

Expected<void> RunBackup(CommandRun& run) {
  (void)run;
  return Unexpected("the backup command is not available yet");
}

}  // namespace loom
