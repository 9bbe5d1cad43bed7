#pragma once

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom help [command]`: the named command's help on
/// standard output, the root's without a name. An unknown name prints
/// "Unknown help topic" and the root's usage on standard error, and succeeds.
Expected<void> RunHelp(CommandRun& run);

}  // namespace loom
