#pragma once

#include "configuration/object/kind_registry.h"

namespace loom {

/// Builds the process-wide registry now rather than at its first use (the
/// built-in kinds are in it either way). Calling it again changes nothing.
void Initialise();
/// Registers the built-in kinds in `registry`.
void Initialise(KindRegistry& registry);

}  // namespace loom
