/*
 * Answers the plan mode check and lists Vindicia's three secrets.
 */
#include "configuration/connectorconfig/vindicia_credentials.h"

namespace loom {

bool VindiciaCredentials::CanPlanModeUse(loom::Mode mode) const {
  // Of the three environments the rule allows, development and stage are left out here.
  return PlanModeAllows(mode, Environment, {"production"});
}

std::vector<std::string*> VindiciaCredentials::GetSecureFields() {
  return {SecureRef(Password), SecureRef(HMACKey), SecureRef(PGPPrivateKey)};
}

}  // namespace loom
