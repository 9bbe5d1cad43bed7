#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom verify`.
Expected<void> RunVerify(CommandRun& run);

}  // namespace loom
