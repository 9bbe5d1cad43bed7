#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom self-update`.
Expected<void> RunSelfUpdate(CommandRun& run);

}  // namespace loom
