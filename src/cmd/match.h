#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom match`.
Expected<void> RunMatch(CommandRun& run);

}  // namespace loom
