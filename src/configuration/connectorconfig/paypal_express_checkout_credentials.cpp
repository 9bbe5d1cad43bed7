/*
 * Keeps non-production plans off the live PayPal environment and lists the three API values that
 * count as secrets.
 */
#include "configuration/connectorconfig/paypal_express_checkout_credentials.h"

namespace loom {

bool PayPalExpressCheckoutCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"live"});
}

std::vector<std::string*> PayPalExpressCheckoutCredentials::GetSecureFields() {
  return {SecureRef(APIUsername), SecureRef(APIPassword), SecureRef(APISignature)};
}

}  // namespace loom
