/*
 * Answers the library's capability questions for Checkout.com from the stored keys and
 * Environment.
 */
#include "configuration/connectorconfig/checkout_credentials.h"

namespace loom {

bool CheckoutCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"production"});
}

std::vector<std::string*> CheckoutCredentials::GetSecureFields() {
  return {SecureRef(PublicKey), SecureRef(SecretKey)};
}

// Currency is left out: an empty one does not turn the answer to false.
bool CheckoutCredentials::SupportsSca() const {
  return Filled(PublicKey) && Filled(SecretKey) && Filled(Environment);
}

}  // namespace loom
