/*
 * Answers the plan mode check and lists the one secret of a Qualpay account.
 */
#include "configuration/connectorconfig/qualpay_credentials.h"

namespace loom {

bool QualpayCredentials::CanPlanModeUse(loom::Mode mode) const {
  // Written in lower case to match the environment rule, which allows test and live.
  return PlanModeAllows(mode, Environment, {"live"});
}

std::vector<std::string*> QualpayCredentials::GetSecureFields() { return {SecureRef(APIKey)}; }

}  // namespace loom
