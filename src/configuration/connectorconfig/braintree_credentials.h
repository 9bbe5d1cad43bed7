/*
 * Holds the Braintree credentials together with the table that gives each member its JSON key,
 * rule and description. The two keys are secure fields and appear again in GetSecureFields, so
 * both places must change together when a secret is added or removed.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "configuration/connectorconfig/value_lists.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "braintree" library.
struct BraintreeCredentials : CredentialsOf<BraintreeCredentials> {
  // Optional, so an absent key stays distinct from an empty one in the record; GetPublicKey and
  // GetPrivateKey turn both cases into empty text.
  std::optional<std::string> PublicKey;
  std::optional<std::string> PrivateKey;
  std::string MerchantID;
  std::string MerchantAccountID;
  std::string Currency;
  std::string Environment;

  static constexpr std::string_view kRecordName = "BraintreeCredentials";
  static constexpr std::string_view kLibrary = "braintree";
  /// The record's field table, in written order.
  static const auto& Fields() {
    // The table describes members, not values, so one static copy serves all records. The currency
    // rule is joined from kBraintreeCurrencies when the table is first built, which keeps the
    // accepted list in one place.
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(BraintreeCredentials, PublicKey, "publicKey", "required,gt=0",
                          "The Braintree public key"),
        LOOM_SECURE_FIELD(BraintreeCredentials, PrivateKey, "privateKey", "required,gt=0",
                          "The Braintree private key"),
        LOOM_FIELD(BraintreeCredentials, MerchantID, "merchantID", "required", "The Braintree merchant ID"),
        LOOM_FIELD(BraintreeCredentials, MerchantAccountID, "merchantAccountID", "-",
                   "The Braintree merchant account that charges go to"),
        LOOM_FIELD(BraintreeCredentials, Currency, "currency", "oneof=" + std::string(kBraintreeCurrencies),
                   "The currency of the merchant account"),
        LOOM_FIELD(BraintreeCredentials, Environment, "environment", "oneof=sandbox production",
                   "Which Braintree environment is used"));
    return fields;
  }

  /// The public key, or the empty text when absent.
  std::string GetPublicKey() const { return PublicKey.value_or(""); }
  /// The private key, or the empty text when absent.
  std::string GetPrivateKey() const { return PrivateKey.value_or(""); }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsSca() const override;
};

}  // namespace loom
