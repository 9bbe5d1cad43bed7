/*
 * Answers for this PayPal account which plan modes may use it, which fields are secret and whether
 * it supports SCA.
 */
#include "configuration/connectorconfig/paypal_website_payments_pro_credentials.h"

namespace loom {

bool PayPalWebsitePaymentsProCredentials::CanPlanModeUse(loom::Mode mode) const {
  return PlanModeAllows(mode, Environment, {"live"});
}

std::vector<std::string*> PayPalWebsitePaymentsProCredentials::GetSecureFields() {
  return {SecureRef(APIUsername),           SecureRef(APIPassword),           SecureRef(APISignature),
          SecureRef(CardinalTransactionPw), SecureRef(CardinalAPIIdentifier), SecureRef(CardinalAPIKey)};
}

// All seven Cardinal values must be present and non-empty; one missing value gives false, even
// when the PayPal API values are complete.
bool PayPalWebsitePaymentsProCredentials::SupportsSca() const {
  return Filled(CardinalProcessorID) && Filled(CardinalMerchantID) && Filled(CardinalTransactionPw) &&
         Filled(CardinalTransactionURL) && Filled(CardinalAPIIdentifier) && Filled(CardinalAPIKey) &&
         Filled(CardinalOrgUnitID);
}

}  // namespace loom
