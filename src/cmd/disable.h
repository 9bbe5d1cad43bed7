#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom disable`.
Expected<void> RunDisable(CommandRun& run);

}  // namespace loom
