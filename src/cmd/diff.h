#pragma once

#include "cli/command_run.h"
#include "client/config_service.h"
#include "util/expected.h"

namespace loom {

/// The exit status of `loom diff` when a document differs from the project.
inline constexpr int kDiffersStatus = 1;

/// `loom diff` with the service opened by `open_service` instead of the API:
/// validates every selected file, then prints on standard output a unified
/// diff from each stored configuration to its document. When anything
/// differs, the run's exit status becomes kDiffersStatus.
Expected<void> DiffSelectedFiles(CommandRun& run, const ConfigServiceOpener& open_service);

}  // namespace loom
