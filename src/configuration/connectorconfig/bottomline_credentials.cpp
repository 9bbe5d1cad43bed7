/*
 * Lists the four secrets in a fixed order, and lets PlanModeAllows judge Environment against the
 * single entry "production".
 */
#include "configuration/connectorconfig/bottomline_credentials.h"

namespace loom {

bool BottomlineCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"production"});
}

std::vector<std::string*> BottomlineCredentials::GetSecureFields() {
  return {SecureRef(Username), SecureRef(Password), SecureRef(ClientID), SecureRef(ClientSUN)};
}

}  // namespace loom
