#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom validate`.
Expected<void> RunValidate(CommandRun& run);

}  // namespace loom
