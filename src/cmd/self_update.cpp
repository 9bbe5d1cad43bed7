/*
 * Passes the version string, requested version and output stream to another RunSelfUpdate
 * overload.
 */
#include "update/self_update.h"

#include "cmd/commands.h"

namespace loom {

Expected<void> RunSelfUpdate(CommandRun& run, const SelfUpdateOptions& options) {
  return RunSelfUpdate(run.VersionString(), options.remoteVersion, run.Stdout());
}

}  // namespace loom
