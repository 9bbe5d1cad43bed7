/*
 * Collects the registry rows for connectors and connector pools into one vector, connector rows
 * first.
 */
#include "configuration/v1/connector/handlers.h"

#include "configuration/v1/connector/connector.h"
#include "configuration/v1/connector/pool.h"

namespace loom::connector {

std::vector<KindHandler> GetHandlers() {
  std::vector<KindHandler> rows;
  AppendKindRows<Connector>(rows);
  AppendKindRows<Pool>(rows);
  return rows;
}

}  // namespace loom::connector
