#include "cmd/commands.h"
#include "cmd/disable_config.h"

namespace loom {

Expected<void> RunDisable(CommandRun& run) { return RunDisableConfig(run, true); }

}  // namespace loom
