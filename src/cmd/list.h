#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom list`.
Expected<void> RunList(CommandRun& run);

}  // namespace loom
