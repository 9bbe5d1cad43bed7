/*
 * Describes a Worldpay account as a record: login secrets, merchant details, Cardinal
 * authentication settings and optional wallets. The field table pairs each member with its
 * document key, rule and description, and the base can reach it through the struct's own type,
 * passed as template argument. The Cardinal values decide SupportsSca, while the wallets and the
 * Google Pay page ID decide SupportsMethod for payments other than cards. GetSecureFields draws on
 * both groups, adding Apple Pay's secrets when that wallet is set.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/apple_pay.h"
#include "configuration/connectorconfig/credentials_of.h"
#include "configuration/connectorconfig/google_pay.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "worldpay" library, with Cardinal authentication
/// settings and optional wallets.
struct WorldpayCredentials : CredentialsOf<WorldpayCredentials> {
  std::optional<std::string> Username;
  std::optional<std::string> Password;
  std::string MerchantID;
  // Limited to 25 characters, half of what MerchantID may have: a name of 25 passes, while one of
  // 26 or an empty one is refused.
  std::string ReportGroup;
  std::string Environment;
  std::optional<std::string> CardinalApiIdentifier;
  std::optional<std::string> CardinalApiKey;
  // Optional like the other two Cardinal values, but a plain field: it is neither marked secure in
  // the table nor returned by GetSecureFields.
  std::optional<std::string> CardinalOrgUnitId;
  // Its row carries no rule, so the need for it shows up only in SupportsMethod, which refuses
  // Google Pay while it is unfilled.
  std::string GooglePayPageId;
  // The loom:: prefix names the type, which the member of the same name would otherwise hide.
  std::optional<loom::GooglePay> GooglePay;
  std::optional<loom::ApplePay> ApplePay;

  static constexpr std::string_view kRecordName = "WorldpayCredentials";
  static constexpr std::string_view kLibrary = "worldpay";
  /// The record's field table, in written order.
  static const auto& Fields() {
    // Built at the first call and reused afterwards. The four secure rows are the same four
    // members that GetSecureFields lists unconditionally, so a new secret has to be added to both.
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(WorldpayCredentials, Username, "username", "required,gt=0",
                          "The Worldpay user name"),
        LOOM_SECURE_FIELD(WorldpayCredentials, Password, "password", "required,gt=0",
                          "The Worldpay password"),
        LOOM_FIELD(WorldpayCredentials, MerchantID, "merchantID", "gte=1,lte=50",
                   "The Worldpay merchant ID, 1 to 50 characters"),
        LOOM_FIELD(WorldpayCredentials, ReportGroup, "reportGroup", "gte=1,lte=25",
                   "The Worldpay report group that charges are filed under, 1 to 25 characters"),
        LOOM_FIELD(
            WorldpayCredentials, Environment, "environment",
            "oneof=sandbox postlive transactpostlive production productiontransact prelive transactprelive",
            "Which Worldpay environment is used"),
        LOOM_SECURE_FIELD(WorldpayCredentials, CardinalApiIdentifier, "cardinalApiIdentifier", "required",
                          "The API identifier at Cardinal, for card authentication"),
        LOOM_SECURE_FIELD(WorldpayCredentials, CardinalApiKey, "cardinalApiKey", "required",
                          "The API key at Cardinal"),
        LOOM_FIELD(WorldpayCredentials, CardinalOrgUnitId, "cardinalOrgUnitId", "required",
                   "The organisation unit ID at Cardinal"),
        LOOM_FIELD(WorldpayCredentials, GooglePayPageId, "googlePayPageId", "",
                   "The Worldpay page ID for Google Pay"),
        LOOM_FIELD(WorldpayCredentials, GooglePay, "googlePay", "",
                   "The Google Pay settings, for wallet payments", Omit::kWhenEmpty),
        LOOM_FIELD(WorldpayCredentials, ApplePay, "applePay", "",
                   "The Apple Pay settings, for wallet payments", Omit::kWhenEmpty));
    return fields;
  }

  /// The Cardinal API identifier, or the empty text when absent.
  std::string GetCardinalApiIdentifier() const { return CardinalApiIdentifier.value_or(""); }
  /// The Cardinal API key, or the empty text when absent.
  std::string GetCardinalApiKey() const { return CardinalApiKey.value_or(""); }
  /// The Cardinal organisation unit id, or the empty text when absent.
  std::string GetCardinalOrgUnitId() const { return CardinalOrgUnitId.value_or(""); }
  /// The Google Pay settings, when present.
  const std::optional<loom::GooglePay>& GetGooglePay() const { return GooglePay; }
  /// The Apple Pay settings, when present.
  const std::optional<loom::ApplePay>& GetApplePay() const { return ApplePay; }

  bool CanPlanModeUse(loom::Mode mode) const override;
  // Returns pointers to strings inside this record, so they must not be used after it is destroyed
  // or its ApplePay is reset.
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const override;
  // Needs the Cardinal identifier, key and organisation unit ID together; any two of them without
  // the third give false.
  bool SupportsSca() const override;
};

}  // namespace loom
