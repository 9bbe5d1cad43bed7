#pragma once

#include "configuration/object/kind_registry.h"

namespace loom {

/// Registers the built-in kinds in the process-wide registry; every document
/// operation needs it first. Calling it again changes nothing.
void Initialise();
/// Registers the built-in kinds in `registry`.
void Initialise(KindRegistry& registry);

}  // namespace loom
