#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom backup`.
Expected<void> RunBackup(CommandRun& run);

}  // namespace loom
