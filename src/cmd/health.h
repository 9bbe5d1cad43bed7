#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom health`.
Expected<void> RunHealth(CommandRun& run);

}  // namespace loom
