/*
 * Supplies the integration group's registry rows, which come from the Slack type alone.
 */
#include "configuration/v1/integration/handlers.h"

#include "configuration/v1/integration/slack.h"

namespace loom::integration {

std::vector<KindHandler> GetHandlers() {
  std::vector<KindHandler> rows;
  AppendKindRows<Slack>(rows);
  return rows;
}

}  // namespace loom::integration
