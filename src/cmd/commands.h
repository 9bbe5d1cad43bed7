#pragma once

// The run operations of loom's sixteen commands, one per file of this folder.
// The command tree in command_table.cpp binds each to its command.

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// The run operation of `loom apply`.
Expected<void> RunApply(CommandRun& run);

/// The run operation of `loom backup`.
Expected<void> RunBackup(CommandRun& run);

/// The run operation of `loom clean`.
Expected<void> RunClean(CommandRun& run);

/// The run operation of `loom delete`.
Expected<void> RunDelete(CommandRun& run);

/// The run operation of `loom diff`.
Expected<void> RunDiff(CommandRun& run);

/// The run operation of `loom disable`.
Expected<void> RunDisable(CommandRun& run);

/// The run operation of `loom enable`.
Expected<void> RunEnable(CommandRun& run);

/// The run operation of `loom generate`.
Expected<void> RunGenerate(CommandRun& run);

/// The run operation of `loom get`.
Expected<void> RunGet(CommandRun& run);

/// The run operation of `loom health`.
Expected<void> RunHealth(CommandRun& run);

/// The run operation of `loom list`.
Expected<void> RunList(CommandRun& run);

/// The run operation of `loom match`.
Expected<void> RunMatch(CommandRun& run);

/// The run operation of `loom self-update`.
Expected<void> RunSelfUpdate(CommandRun& run);

/// The run operation of `loom validate`.
Expected<void> RunValidate(CommandRun& run);

/// The run operation of `loom verify`.
Expected<void> RunVerify(CommandRun& run);

/// The run operation of `loom version`.
Expected<void> RunVersion(CommandRun& run);

}  // namespace loom
