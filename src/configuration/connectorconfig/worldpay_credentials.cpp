/*
 * Decides which plans, payment methods and authentication a Worldpay account can serve, and hands
 * out pointers to its secrets.
 */
#include "configuration/connectorconfig/worldpay_credentials.h"

namespace loom {

bool WorldpayCredentials::CanPlanModeUse(loom::Mode mode) const {
  // Two of the seven allowed environments are named; postlive and transactpostlive are not among
  // them, though their names contain "live".
  return PlanModeAllows(mode, Environment, {"production", "productiontransact"});
}

std::vector<std::string*> WorldpayCredentials::GetSecureFields() {
  std::vector<std::string*> fields = {SecureRef(Username), SecureRef(Password),
                                      SecureRef(CardinalApiIdentifier), SecureRef(CardinalApiKey)};
  // With Apple Pay settings present the list grows from four secrets to six; without them there is
  // nothing to dereference.
  if (ApplePay) {
    fields.push_back(SecureRef(ApplePay->AppleMerchantPrivateKey));
    fields.push_back(SecureRef(ApplePay->AppleMerchantCertificate));
  }
  return fields;
}

bool WorldpayCredentials::SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const {
  if (!loom::SupportsMethod(kLibrary, type, provider)) return false;
  if (type == PAYMENT_METHOD_TYPE_CARD) return true;
  if (provider == PAYMENT_METHOD_PROVIDER_APPLEPAY) return IsValid(ApplePay);
  // Google Pay needs the page ID as well as valid settings, a condition Apple Pay does not have.
  if (provider == PAYMENT_METHOD_PROVIDER_GOOGLEPAY) return Filled(GooglePayPageId) && IsValid(GooglePay);
  return false;
}

bool WorldpayCredentials::SupportsSca() const {
  return Filled(CardinalApiIdentifier) && Filled(CardinalApiKey) && Filled(CardinalOrgUnitId);
}

}  // namespace loom
