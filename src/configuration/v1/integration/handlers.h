#pragma once

#include <vector>

#include "configuration/object/kind_handler.h"

namespace loom::integration {

/// The registry rows of "Integration.Slack", "_DEFAULT_" before "v1".
std::vector<KindHandler> GetHandlers();

}  // namespace loom::integration
