#pragma once

#include "cli/command_run.h"
#include "client/config_service.h"
#include "util/expected.h"

namespace loom {

/// `loom apply` with the service opened by `open_service` instead of the API:
/// validates every selected file, then sends the valid ones one by one.
Expected<void> ApplySelectedFiles(CommandRun& run, const ConfigServiceOpener& open_service);

}  // namespace loom
