/*
 * Joins the registry rows of the four built-in groups into one list.
 */
#include "configuration/v1/handlers.h"

#include "configuration/v1/connector/handlers.h"
#include "configuration/v1/integration/handlers.h"
#include "configuration/v1/policy/handlers.h"
#include "configuration/v1/scheduler/handlers.h"

namespace loom::v1 {

std::vector<KindHandler> GetHandlers() {
  std::vector<KindHandler> rows;
  // The braced calls run left to right before the first pass, so their order here fixes the row
  // order.
  for (auto group : {scheduler::GetHandlers(), connector::GetHandlers(), policy::GetHandlers(),
                     integration::GetHandlers()}) {
    rows.insert(rows.end(), group.begin(), group.end());
  }
  return rows;
}

}  // namespace loom::v1
