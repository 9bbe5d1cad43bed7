#pragma once

#include <vector>

#include "configuration/object/kind_handler.h"

namespace loom::policy {

/// The registry rows of the eight policy kinds, "_DEFAULT_" before "v1".
std::vector<KindHandler> GetHandlers();

}  // namespace loom::policy
