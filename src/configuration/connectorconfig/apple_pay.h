#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Apple Pay merchant settings, inside PaySafe and Worldpay credentials.
struct ApplePay {
  std::string AppleMerchantIdentifier;
  std::string AppleMerchantDisplayName;
  std::optional<std::string> AppleMerchantCertificate;
  std::optional<std::string> AppleMerchantPrivateKey;
  List<std::string> AppleSupportedNetworks;
  List<std::string> AppleMerchantCapabilities;

  static constexpr std::string_view kRecordName = "ApplePay";
  /// The wallet's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(ApplePay, AppleMerchantIdentifier, "appleMerchantIdentifier", "-",
                   "The merchant identifier that Apple Pay knows the merchant by", Omit::kWhenEmpty),
        LOOM_FIELD(ApplePay, AppleMerchantDisplayName, "appleMerchantDisplayName",
                   "required_with=AppleMerchantIdentifier",
                   "The merchant name shown to the customer in Apple Pay", Omit::kWhenEmpty),
        LOOM_SECURE_FIELD(ApplePay, AppleMerchantCertificate, "appleMerchantCertificate", "required",
                          "The merchant identity certificate for Apple Pay"),
        LOOM_SECURE_FIELD(ApplePay, AppleMerchantPrivateKey, "appleMerchantPrivateKey", "required",
                          "The private key of the merchant identity certificate"),
        LOOM_FIELD(
            ApplePay, AppleSupportedNetworks, "appleSupportedNetworks",
            "required_with=AppleMerchantIdentifier,dive,oneof=amex cartesBancaires chinaUnionPay discover "
            "eftpos electron elo interac jcb mada maestro masterCard privateLabel visa vPay",
            "The card networks accepted through Apple Pay", Omit::kWhenEmpty),
        LOOM_FIELD(
            ApplePay, AppleMerchantCapabilities, "appleMerchantCapabilities",
            "required_with=AppleMerchantIdentifier,dive,oneof=supports3DS supportsCredit supportsDebit "
            "supportsEMV",
            "The payment capabilities offered through Apple Pay", Omit::kWhenEmpty));
    return fields;
  }

  /// The merchant identifier.
  const std::string& GetAppleMerchantIdentifier() const { return AppleMerchantIdentifier; }
  /// The merchant display name.
  const std::string& GetAppleMerchantDisplayName() const { return AppleMerchantDisplayName; }
  /// The merchant certificate, or the empty text when absent.
  std::string GetAppleMerchantCertificate() const { return AppleMerchantCertificate.value_or(""); }
  /// The merchant private key, or the empty text when absent.
  std::string GetAppleMerchantPrivateKey() const { return AppleMerchantPrivateKey.value_or(""); }
  /// The merchant's public key travels inside its certificate.
  std::string GetAppleMerchantPublicKey() const { return GetAppleMerchantCertificate(); }

  /// Complete enough to take payments: identifier, display name, certificate
  /// and private key all non-empty.
  bool IsValid() const;
};

/// An absent wallet is never valid.
bool IsValid(const std::optional<ApplePay>& apple_pay);

}  // namespace loom
