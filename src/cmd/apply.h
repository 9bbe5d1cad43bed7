#pragma once

#include "cmd/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom apply`.
Expected<void> RunApply(CommandRun& run);

}  // namespace loom
