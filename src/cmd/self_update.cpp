#include "cmd/self_update.h"

#include "cmd/flags.h"
#include "update/self_update.h"

namespace loom {

Expected<void> RunSelfUpdate(CommandRun& run) {
  run.Flush();
  return RunSelfUpdate(run.VersionString(), flags::remoteVersion);
}

}  // namespace loom
