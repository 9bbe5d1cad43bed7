#pragma once

#include <vector>

#include "configuration/object/kind_handler.h"

namespace loom::scheduler {

/// The registry rows of the five scheduler kinds, "_DEFAULT_" before "v1".
std::vector<KindHandler> GetHandlers();

}  // namespace loom::scheduler
