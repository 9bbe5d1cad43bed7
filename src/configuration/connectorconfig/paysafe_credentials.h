/*
 * Describes a PaySafe account as a record whose field table pairs each member with its document
 * key, validation rule and description. The struct passes itself to CredentialsOf as template
 * argument, so the base can reach the static table and names of the concrete record. The optional
 * wallets feed two queries: GetSecureFields adds Apple Pay's secrets when they are present, and
 * SupportsMethod consults the settings for wallet payments.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/apple_pay.h"
#include "configuration/connectorconfig/credentials_of.h"
#include "configuration/connectorconfig/google_pay.h"
#include "configuration/connectorconfig/value_lists.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "paysafe" library, with its optional wallets.
struct PaySafeCredentials : CredentialsOf<PaySafeCredentials> {
  std::string Acquirer;
  std::string AccountID;
  std::optional<std::string> APIUsername;
  std::optional<std::string> APIPassword;
  std::string Environment;
  std::string Country;
  std::string Currency;
  // An optional keeps an explicit false apart from a missing value, which a plain bool could not;
  // GetUseVault folds the two together.
  std::optional<bool> UseVault;
  std::optional<std::string> SingleUseTokenPassword;
  std::string SingleUseTokenUsername;
  // The type needs its loom:: prefix because the member of the same name hides it inside the
  // struct.
  std::optional<loom::GooglePay> GooglePay;
  std::optional<loom::ApplePay> ApplePay;

  static constexpr std::string_view kRecordName = "PaySafeCredentials";
  static constexpr std::string_view kLibrary = "paysafe";
  /// The record's field table, in written order.
  static const auto& Fields() {
    // Built once, at the first call, and shared by later callers; C++ makes this initialisation
    // thread-safe. The value lists are copied into a std::string first, because a literal cannot
    // be joined to a string_view with +. Country may stay blank through omitempty, while Currency
    // must match a listed code such as EUR.
    static const auto fields = MakeFields(
        LOOM_FIELD(PaySafeCredentials, Acquirer, "acquirer", "-",
                   "The acquiring bank of the Paysafe account"),
        LOOM_FIELD(PaySafeCredentials, AccountID, "accountID", "required", "The Paysafe account ID"),
        LOOM_SECURE_FIELD(PaySafeCredentials, APIUsername, "apiUsername", "required,gt=0",
                          "The user name of the Paysafe API"),
        LOOM_SECURE_FIELD(PaySafeCredentials, APIPassword, "apiPassword", "required,gt=0",
                          "The password of the Paysafe API"),
        LOOM_FIELD(PaySafeCredentials, Environment, "environment", "oneof=MOCK TEST LIVE",
                   "Which Paysafe environment is used"),
        LOOM_FIELD(PaySafeCredentials, Country, "country", "omitempty,oneof=" + std::string(kCountries),
                   "The country of the Paysafe account, as an ISO 3166 code"),
        LOOM_FIELD(PaySafeCredentials, Currency, "currency", "oneof=" + std::string(kPaySafeCurrencies),
                   "The currency of the Paysafe account"),
        LOOM_FIELD(PaySafeCredentials, UseVault, "useVault", "required",
                   "Whether cards are stored in Paysafe's vault"),
        LOOM_SECURE_FIELD(PaySafeCredentials, SingleUseTokenPassword, "singleUseTokenPassword", "required",
                          "The password for Paysafe's single-use tokens"),
        LOOM_FIELD(PaySafeCredentials, SingleUseTokenUsername, "singleUseTokenUsername", "-",
                   "The user name for Paysafe's single-use tokens"),
        LOOM_FIELD(PaySafeCredentials, GooglePay, "googlePay", "",
                   "The Google Pay settings, for wallet payments", Omit::kWhenEmpty),
        LOOM_FIELD(PaySafeCredentials, ApplePay, "applePay", "",
                   "The Apple Pay settings, for wallet payments", Omit::kWhenEmpty));
    return fields;
  }

  /// Whether the vault is used; false when absent.
  bool GetUseVault() const { return UseVault.value_or(false); }
  /// The Google Pay settings, when present.
  const std::optional<loom::GooglePay>& GetGooglePay() const { return GooglePay; }
  /// The Apple Pay settings, when present.
  const std::optional<loom::ApplePay>& GetApplePay() const { return ApplePay; }

  bool CanPlanModeUse(loom::Mode mode) const override;
  // The pointers refer to strings inside this record, so they must not be used after it is
  // destroyed or its ApplePay is reset.
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const override;
  // Needs four filled values: Environment, AccountID and the user name and password for single-use
  // tokens. Three filled and one missing gives false.
  bool SupportsSca() const override;
};

}  // namespace loom
