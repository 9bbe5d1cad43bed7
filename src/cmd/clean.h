#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom clean`.
Expected<void> RunClean(CommandRun& run);

}  // namespace loom
