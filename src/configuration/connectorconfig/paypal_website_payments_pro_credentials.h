#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "configuration/connectorconfig/value_lists.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Credentials of the "paypal-websitepaymentspro" library, with Cardinal
/// authentication settings.
struct PayPalWebsitePaymentsProCredentials : CredentialsOf<PayPalWebsitePaymentsProCredentials> {
  std::optional<std::string> APIUsername;
  std::optional<std::string> APIPassword;
  std::optional<std::string> APISignature;
  List<std::string> SupportedCurrencies;
  std::optional<std::string> CardinalProcessorID;
  std::optional<std::string> CardinalMerchantID;
  std::optional<std::string> CardinalTransactionPw;
  std::optional<std::string> CardinalTransactionURL;
  std::optional<std::string> CardinalAPIIdentifier;
  std::optional<std::string> CardinalAPIKey;
  std::optional<std::string> CardinalOrgUnitID;
  std::string Environment;

  static constexpr std::string_view kRecordName = "PayPalWebsitePaymentsProCredentials";
  static constexpr std::string_view kLibrary = "paypal-websitepaymentspro";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = PayPalWebsitePaymentsProCredentials;
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(R, APIUsername, "apiUsername", "required,gt=0", "The user name of the PayPal API"),
        LOOM_SECURE_FIELD(R, APIPassword, "apiPassword", "required,gt=0", "The password of the PayPal API"),
        LOOM_SECURE_FIELD(R, APISignature, "apiSignature", "required,gt=0",
                          "The signature of the PayPal API"),
        LOOM_FIELD(R, SupportedCurrencies, "supportedCurrencies",
                   "gt=0,dive,oneof=" + std::string(kPayPalCurrencies),
                   "The currencies the PayPal account takes"),
        LOOM_FIELD(R, CardinalProcessorID, "cardinalProcessorID", "required",
                   "The processor ID at Cardinal, for card authentication"),
        LOOM_FIELD(R, CardinalMerchantID, "cardinalMerchantID", "required", "The merchant ID at Cardinal"),
        LOOM_SECURE_FIELD(R, CardinalTransactionPw, "cardinalTransactionPw", "required",
                          "The transaction password at Cardinal"),
        LOOM_FIELD(R, CardinalTransactionURL, "cardinalTransactionURL", "required",
                   "The address of Cardinal's transaction service"),
        LOOM_SECURE_FIELD(R, CardinalAPIIdentifier, "cardinalAPIIdentifier", "required",
                          "The API identifier at Cardinal"),
        LOOM_SECURE_FIELD(R, CardinalAPIKey, "cardinalAPIKey", "required", "The API key at Cardinal"),
        LOOM_FIELD(R, CardinalOrgUnitID, "cardinalOrgUnitID", "required",
                   "The organisation unit ID at Cardinal"),
        LOOM_FIELD(R, Environment, "environment", "oneof=sandbox live", "Which PayPal environment is used"));
    return fields;
  }

  /// The Cardinal processor id, or the empty text when absent.
  std::string GetCardinalProcessorID() const { return CardinalProcessorID.value_or(""); }
  /// The Cardinal merchant id, or the empty text when absent.
  std::string GetCardinalMerchantID() const { return CardinalMerchantID.value_or(""); }
  /// The Cardinal transaction password, or the empty text when absent.
  std::string GetCardinalTransactionPw() const { return CardinalTransactionPw.value_or(""); }
  /// The Cardinal transaction URL, or the empty text when absent.
  std::string GetCardinalTransactionURL() const { return CardinalTransactionURL.value_or(""); }
  /// The Cardinal API identifier, or the empty text when absent.
  std::string GetCardinalAPIIdentifier() const { return CardinalAPIIdentifier.value_or(""); }
  /// The Cardinal API key, or the empty text when absent.
  std::string GetCardinalAPIKey() const { return CardinalAPIKey.value_or(""); }
  /// The Cardinal organisation unit id, or the empty text when absent.
  std::string GetCardinalOrgUnitID() const { return CardinalOrgUnitID.value_or(""); }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsSca() const override;
};

}  // namespace loom
