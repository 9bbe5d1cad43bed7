/*
 * Builds the policy group's registry rows by appending those of each policy type to one vector,
 * which v1::GetHandlers places between the connector and integration groups.
 */
#include "configuration/v1/policy/handlers.h"

#include "configuration/v1/policy/cascade_policy.h"
#include "configuration/v1/policy/charge_expiry_policy.h"
#include "configuration/v1/policy/fraud_policy.h"
#include "configuration/v1/policy/method_lock_policy.h"
#include "configuration/v1/policy/method_refresh_policy.h"
#include "configuration/v1/policy/method_upgrade_policy.h"
#include "configuration/v1/policy/method_verify_policy.h"
#include "configuration/v1/policy/sca_policy.h"

namespace loom::policy {

std::vector<KindHandler> GetHandlers() {
  std::vector<KindHandler> rows;
  // Call order is row order, SCA first and method refresh last; a policy type without a call here
  // gets no row from this group.
  AppendKindRows<ScaPolicy>(rows);
  AppendKindRows<FraudPolicy>(rows);
  AppendKindRows<ChargeExpiryPolicy>(rows);
  AppendKindRows<MethodUpgradePolicy>(rows);
  AppendKindRows<CascadePolicy>(rows);
  AppendKindRows<MethodLockPolicy>(rows);
  AppendKindRows<MethodVerifyPolicy>(rows);
  AppendKindRows<MethodRefreshPolicy>(rows);
  return rows;
}

}  // namespace loom::policy
