#pragma once

#include <string>

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// Fetches the stored configuration of `kind` and `id`, sets the "disabled"
/// member of its metadata to `disable` and applies it back, also when it
/// already had that value. Project configurations are refused before any call.
Expected<void> DisableConfig(const std::string& kind, const std::string& id, bool disable);

/// The run operation shared by `loom enable` (`disable` false) and `loom
/// disable` (`disable` true): argument check, DisableConfig, confirmation line.
Expected<void> RunDisableConfig(CommandRun& run, bool disable);

}  // namespace loom
