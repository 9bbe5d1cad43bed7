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
  std::optional<bool> UseVault;
  std::optional<std::string> SingleUseTokenPassword;
  std::string SingleUseTokenUsername;
  std::optional<loom::GooglePay> GooglePay;
  std::optional<loom::ApplePay> ApplePay;

  static constexpr std::string_view kRecordName = "PaySafeCredentials";
  static constexpr std::string_view kLibrary = "paysafe";
  /// The record's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(PaySafeCredentials, Acquirer, "acquirer", "-"),
        LOOM_FIELD(PaySafeCredentials, AccountID, "accountID", "required"),
        LOOM_SECURE_FIELD(PaySafeCredentials, APIUsername, "apiUsername", "required,gt=0"),
        LOOM_SECURE_FIELD(PaySafeCredentials, APIPassword, "apiPassword", "required,gt=0"),
        LOOM_FIELD(PaySafeCredentials, Environment, "environment", "oneof=MOCK TEST LIVE"),
        LOOM_FIELD(PaySafeCredentials, Country, "country", "omitempty,oneof=" + std::string(kCountries)),
        LOOM_FIELD(PaySafeCredentials, Currency, "currency", "oneof=" + std::string(kPaySafeCurrencies)),
        LOOM_FIELD(PaySafeCredentials, UseVault, "useVault", "required"),
        LOOM_SECURE_FIELD(PaySafeCredentials, SingleUseTokenPassword, "singleUseTokenPassword", "required"),
        LOOM_FIELD(PaySafeCredentials, SingleUseTokenUsername, "singleUseTokenUsername", "-"),
        LOOM_FIELD(PaySafeCredentials, GooglePay, "googlePay", "", Omit::kWhenEmpty),
        LOOM_FIELD(PaySafeCredentials, ApplePay, "applePay", "", Omit::kWhenEmpty));
    return fields;
  }

  /// Whether the vault is used; false when absent.
  bool GetUseVault() const { return UseVault.value_or(false); }
  /// The Google Pay settings, when present.
  const std::optional<loom::GooglePay>& GetGooglePay() const { return GooglePay; }
  /// The Apple Pay settings, when present.
  const std::optional<loom::ApplePay>& GetApplePay() const { return ApplePay; }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const override;
  bool SupportsSca() const override;
};

}  // namespace loom
