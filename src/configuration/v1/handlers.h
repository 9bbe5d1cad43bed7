#pragma once

#include <vector>

#include "configuration/object/kind_handler.h"

namespace loom::v1 {

/// Every built-in registry row: the scheduler, connector, policy and
/// integration groups, in that order.
std::vector<KindHandler> GetHandlers();

}  // namespace loom::v1
