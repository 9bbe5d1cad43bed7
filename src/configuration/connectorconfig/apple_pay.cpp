/*
 * Decides whether an Apple Pay wallet is complete; the optional overload tests for presence before
 * it looks inside.
 */
#include "configuration/connectorconfig/apple_pay.h"

namespace loom {

bool ApplePay::IsValid() const {
  return !AppleMerchantIdentifier.empty() && !AppleMerchantDisplayName.empty() &&
         !GetAppleMerchantCertificate().empty() && !GetAppleMerchantPrivateKey().empty();
}

bool IsValid(const std::optional<ApplePay>& apple_pay) { return apple_pay && apple_pay->IsValid(); }

}  // namespace loom
