/*
 * Decides which plans, payment methods and authentication a PaySafe account can serve, and hands
 * out pointers to its secrets.
 */
#include "configuration/connectorconfig/paysafe_credentials.h"

namespace loom {

bool PaySafeCredentials::CanPlanModeUse(loom::Mode mode) const {
  // PaySafe names its environments in upper case.
  return PlanModeAllows(mode, Environment, {"LIVE"});
}

std::vector<std::string*> PaySafeCredentials::GetSecureFields() {
  std::vector<std::string*> fields = {SecureRef(APIUsername), SecureRef(APIPassword),
                                      SecureRef(SingleUseTokenPassword)};
  // An empty optional must not be dereferenced, so the wallet's two secrets join only when
  // ApplePay is set: three entries become five.
  if (ApplePay) {
    fields.push_back(SecureRef(ApplePay->AppleMerchantPrivateKey));
    fields.push_back(SecureRef(ApplePay->AppleMerchantCertificate));
  }
  return fields;
}

bool PaySafeCredentials::SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const {
  // The loom:: prefix is needed because this member hides the free function of the same name.
  if (!loom::SupportsMethod(kLibrary, type, provider)) return false;
  // Once the library check has passed, a card is accepted whatever its provider; wallet settings
  // matter only for other types.
  if (type == PAYMENT_METHOD_TYPE_CARD) return true;
  if (provider == PAYMENT_METHOD_PROVIDER_APPLEPAY) return IsValid(ApplePay);
  if (provider == PAYMENT_METHOD_PROVIDER_GOOGLEPAY) return IsValid(GooglePay);
  return false;
}

bool PaySafeCredentials::SupportsSca() const {
  return Filled(Environment) && Filled(AccountID) && Filled(SingleUseTokenPassword) &&
         Filled(SingleUseTokenUsername);
}

}  // namespace loom
