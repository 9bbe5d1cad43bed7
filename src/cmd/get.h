#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom get`.
Expected<void> RunGet(CommandRun& run);

}  // namespace loom
