#include "update/self_update.h"

#include "cmd/commands.h"

namespace loom {

Expected<void> RunSelfUpdate(CommandRun& run, const SelfUpdateOptions& options) {
  run.Flush();
  return RunSelfUpdate(run.VersionString(), options.remoteVersion);
}

}  // namespace loom
