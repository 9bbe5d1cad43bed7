/*
 * Describes a PayPal account as a static field table, which the CredentialsOf base uses to read,
 * write and validate the record as JSON. Two base answers are overridden: which plan modes may use
 * the account, which depends on Environment, and which fields are secret.
 */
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

/// Credentials of the "paypal-expresscheckout" library.
struct PayPalExpressCheckoutCredentials : CredentialsOf<PayPalExpressCheckoutCredentials> {
  std::optional<std::string> APIUsername;
  std::optional<std::string> APIPassword;
  std::optional<std::string> APISignature;
  List<std::string> SupportedCurrencies;
  std::string Environment;

  static constexpr std::string_view kRecordName = "PayPalExpressCheckoutCredentials";
  static constexpr std::string_view kLibrary = "paypal-expresscheckout";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = PayPalExpressCheckoutCredentials;
    // The currency rule is joined from kPayPalCurrencies at run time, so the table is built once,
    // on the first call.
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(R, APIUsername, "apiUsername", "required,gt=0", "The user name of the PayPal API"),
        LOOM_SECURE_FIELD(R, APIPassword, "apiPassword", "required,gt=0", "The password of the PayPal API"),
        LOOM_SECURE_FIELD(R, APISignature, "apiSignature", "required,gt=0",
                          "The signature of the PayPal API"),
        LOOM_FIELD(R, SupportedCurrencies, "supportedCurrencies",
                   "gt=0,dive,oneof=" + std::string(kPayPalCurrencies),
                   "The currencies the PayPal account takes"),
        LOOM_FIELD(R, Environment, "environment", "oneof=sandbox live", "Which PayPal environment is used"));
    return fields;
  }

  // With Environment "live", a non-production plan gets false; with "sandbox", each mode gets
  // true.
  bool CanPlanModeUse(loom::Mode mode) const override;
  // Returns three entries, with null for each value that is absent.
  std::vector<std::string*> GetSecureFields() override;
};

}  // namespace loom
