#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "configuration/connectorconfig/value_lists.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "checkout" library.
struct CheckoutCredentials : CredentialsOf<CheckoutCredentials> {
  std::optional<std::string> PublicKey;
  std::optional<std::string> SecretKey;
  std::string Currency;
  std::string Environment;

  static constexpr std::string_view kRecordName = "CheckoutCredentials";
  static constexpr std::string_view kLibrary = "checkout";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = CheckoutCredentials;
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(R, PublicKey, "publicKey", "required,gt=0", "The Checkout.com public key"),
        LOOM_SECURE_FIELD(R, SecretKey, "secretKey", "required,gt=0", "The Checkout.com secret key"),
        LOOM_FIELD(R, Currency, "currency", "oneof=" + std::string(kCheckoutCurrencies),
                   "The currency of the Checkout.com account"),
        LOOM_FIELD(R, Environment, "environment", "oneof=sandbox production",
                   "Which Checkout.com environment is used"));
    return fields;
  }

  /// The public key, or the empty text when absent.
  std::string GetPublicKey() const { return PublicKey.value_or(""); }
  /// The secret key, or the empty text when absent.
  std::string GetSecretKey() const { return SecretKey.value_or(""); }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsSca() const override;
};

}  // namespace loom
