/*
 * Runs enable as the shared disable operation with its flag false.
 */
#include "cmd/commands.h"
#include "cmd/disable_config.h"

namespace loom {

Expected<void> RunEnable(CommandRun& run) { return RunDisableConfig(run, false); }

}  // namespace loom
