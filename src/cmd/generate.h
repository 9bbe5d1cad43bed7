#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom generate`.
Expected<void> RunGenerate(CommandRun& run);

}  // namespace loom
