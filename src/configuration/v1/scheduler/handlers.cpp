/*
 * Fills one fresh vector on each call by handing it to AppendKindRows once per scheduler body
 * type, so another kind needs its include and its own call here.
 */
#include "configuration/v1/scheduler/handlers.h"

#include "configuration/v1/scheduler/initiator.h"
#include "configuration/v1/scheduler/on_demand.h"
#include "configuration/v1/scheduler/on_trigger.h"
#include "configuration/v1/scheduler/refund.h"
#include "configuration/v1/scheduler/sequential.h"

namespace loom::scheduler {

std::vector<KindHandler> GetHandlers() {
  std::vector<KindHandler> rows;
  AppendKindRows<Initiator>(rows);
  AppendKindRows<Sequential>(rows);
  AppendKindRows<OnDemand>(rows);
  AppendKindRows<Refund>(rows);
  AppendKindRows<OnTrigger>(rows);
  return rows;
}

}  // namespace loom::scheduler
