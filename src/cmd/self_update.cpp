#include "update/self_update.h"

#include "cmd/commands.h"
#include "cmd/flags.h"

namespace loom {

Expected<void> RunSelfUpdate(CommandRun& run) {
  run.Flush();
  return RunSelfUpdate(run.VersionString(), flags::remoteVersion);
}

}  // namespace loom
