#pragma once

#include <vector>

#include "configuration/object/kind_handler.h"

namespace loom::connector {

/// The registry rows of "Connector" and "ConnectorPool", "_DEFAULT_" before "v1".
std::vector<KindHandler> GetHandlers();

}  // namespace loom::connector
