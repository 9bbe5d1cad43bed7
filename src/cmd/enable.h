#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom enable`.
Expected<void> RunEnable(CommandRun& run);

}  // namespace loom
