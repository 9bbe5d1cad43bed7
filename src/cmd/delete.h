#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom delete`.
Expected<void> RunDelete(CommandRun& run);

}  // namespace loom
