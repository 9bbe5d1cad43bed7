/*
 * Decides whether Google Pay settings are complete, also for a wallet that may be absent.
 */
#include "configuration/connectorconfig/google_pay.h"

namespace loom {

bool GooglePay::IsValid() const {
  return !GoogleMerchantId.empty() && !GoogleCardGateway.empty() && !GoogleCardMerchantId.empty();
}

bool IsValid(const std::optional<GooglePay>& google_pay) { return google_pay && google_pay->IsValid(); }

}  // namespace loom
