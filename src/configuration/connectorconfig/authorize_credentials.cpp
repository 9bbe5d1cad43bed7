/*
 * Answers the plan mode, secret field and customer authentication questions from the record's own
 * fields.
 */
#include "configuration/connectorconfig/authorize_credentials.h"

namespace loom {

bool AuthorizeCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"production"});
}

std::vector<std::string*> AuthorizeCredentials::GetSecureFields() {
  return {SecureRef(APILoginID), SecureRef(TransactionKey)};
}

// Environment has no say here, only the two secrets.
bool AuthorizeCredentials::SupportsSca() const { return Filled(APILoginID) && Filled(TransactionKey); }

}  // namespace loom
