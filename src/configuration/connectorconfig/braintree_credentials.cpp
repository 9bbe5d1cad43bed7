/*
 * Answers the library's capability questions from the record's fields and exposes its two keys for
 * replacement in place.
 */
#include "configuration/connectorconfig/braintree_credentials.h"

namespace loom {

bool BraintreeCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"production"});
}

std::vector<std::string*> BraintreeCredentials::GetSecureFields() {
  return {SecureRef(PublicKey), SecureRef(PrivateKey)};
}

// All four must be filled; MerchantAccountID and Currency do not count.
bool BraintreeCredentials::SupportsSca() const {
  return Filled(MerchantID) && Filled(PublicKey) && Filled(PrivateKey) && Filled(Environment);
}

}  // namespace loom
