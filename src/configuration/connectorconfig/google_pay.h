#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Google Pay merchant settings, inside PaySafe and Worldpay credentials.
/// Every field is left out of the written form when empty or false.
struct GooglePay {
  std::string GoogleMerchantId;
  std::string GoogleEnvironment;
  std::string GoogleMerchantName;
  bool GoogleExistingMethodRequired = false;
  bool GoogleEmailReq = false;
  bool GoogleAcceptCard = false;
  List<std::string> GoogleCardAuthMethods;
  List<std::string> GoogleCardNetworks;
  bool GoogleCardAllowPrepaid = false;
  bool GoogleCardAllowCredit = false;
  bool GoogleCardBillingAddressReq = false;
  std::string GoogleCardBillingAddressFormat;
  bool GoogleCardBillingPhoneReq = false;
  std::string GoogleCardTokenType;
  std::string GoogleCardGateway;
  std::string GoogleCardMerchantId;

  static constexpr std::string_view kRecordName = "GooglePay";
  /// The wallet's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(GooglePay, GoogleMerchantId, "googleMerchantId", "-",
                   "The merchant ID that Google Pay knows the merchant by", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleEnvironment, "googleEnvironment",
                   "required_with=GoogleMerchantId,omitempty,oneof=TEST PRODUCTION",
                   "Which Google Pay environment is used", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleMerchantName, "googleMerchantName", "required_with=GoogleMerchantId",
                   "The merchant name shown to the customer in Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleExistingMethodRequired, "googleExistingMethodRequired", "-",
                   "Whether Google Pay is offered only to customers who already have a card in it",
                   Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleEmailReq, "googleEmailReq", "-",
                   "Whether Google Pay asks for the customer's email address", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleAcceptCard, "googleAcceptCard", "-",
                   "Whether cards are accepted through Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardAuthMethods, "googleCardAuthMethods",
                   "required_with=GoogleMerchantId,dive,oneof=PAN_ONLY CRYPTOGRAM_3DS",
                   "How cards in Google Pay may be authenticated", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardNetworks, "googleCardNetworks",
                   "required_with=GoogleMerchantId,dive,oneof=AMEX DISCOVER INTERAC JCB MASTERCARD VISA",
                   "The card networks accepted through Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardAllowPrepaid, "googleCardAllowPrepaid", "-",
                   "Whether prepaid cards are accepted through Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardAllowCredit, "googleCardAllowCredit", "-",
                   "Whether credit cards are accepted through Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardBillingAddressReq, "googleCardBillingAddressReq", "-",
                   "Whether Google Pay asks for the billing address", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardBillingAddressFormat, "googleCardBillingAddressFormat",
                   "required_with=GoogleMerchantId,omitempty,oneof=MIN FULL",
                   "How much of the billing address Google Pay asks for", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardBillingPhoneReq, "googleCardBillingPhoneReq", "-",
                   "Whether Google Pay asks for a billing phone number", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardTokenType, "googleCardTokenType",
                   "required_with=GoogleMerchantId,omitempty,oneof=DIRECT PAYMENT_GATEWAY",
                   "How Google Pay hands over the card: through the gateway or directly", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardGateway, "googleCardGateway",
                   "required_with=GoogleMerchantId,omitempty,oneof=example vantiv paysafe",
                   "The gateway that receives the card from Google Pay", Omit::kWhenEmpty),
        LOOM_FIELD(GooglePay, GoogleCardMerchantId, "googleCardMerchantId", "required_with=GoogleMerchantId",
                   "The merchant ID at that gateway", Omit::kWhenEmpty));
    return fields;
  }

  /// The merchant id.
  const std::string& GetGoogleMerchantId() const { return GoogleMerchantId; }
  /// "TEST" or "PRODUCTION".
  const std::string& GetGoogleEnvironment() const { return GoogleEnvironment; }
  /// The merchant name.
  const std::string& GetGoogleMerchantName() const { return GoogleMerchantName; }
  /// Whether the payer must already hold a payment method.
  bool GetGoogleExistingMethodRequired() const { return GoogleExistingMethodRequired; }
  /// Whether the payer's e-mail address is requested.
  bool GetGoogleEmailReq() const { return GoogleEmailReq; }
  /// Whether cards are accepted.
  bool GetGoogleAcceptCard() const { return GoogleAcceptCard; }
  /// The card authentication methods; empty when absent.
  std::vector<std::string> GetGoogleCardAuthMethods() const {
    return GoogleCardAuthMethods.value_or(Texts{});
  }
  /// The card networks; empty when absent.
  std::vector<std::string> GetGoogleCardNetworks() const { return GoogleCardNetworks.value_or(Texts{}); }
  /// Whether prepaid cards are allowed.
  bool GetGoogleCardAllowPrepaid() const { return GoogleCardAllowPrepaid; }
  /// Whether credit cards are allowed.
  bool GetGoogleCardAllowCredit() const { return GoogleCardAllowCredit; }
  /// Whether the billing address is requested.
  bool GetGoogleCardBillingAddressReq() const { return GoogleCardBillingAddressReq; }
  /// "MIN" or "FULL".
  const std::string& GetGoogleCardBillingAddressFormat() const { return GoogleCardBillingAddressFormat; }
  /// Whether the billing phone number is requested.
  bool GetGoogleCardBillingPhoneReq() const { return GoogleCardBillingPhoneReq; }
  /// "DIRECT" or "PAYMENT_GATEWAY".
  const std::string& GetGoogleCardTokenType() const { return GoogleCardTokenType; }
  /// The card gateway.
  const std::string& GetGoogleCardGateway() const { return GoogleCardGateway; }
  /// The merchant id at the card gateway.
  const std::string& GetGoogleCardMerchantId() const { return GoogleCardMerchantId; }

  /// Complete enough to take payments: merchant id, card gateway and card
  /// merchant id all non-empty.
  bool IsValid() const;

 private:
  using Texts = std::vector<std::string>;
};

/// An absent wallet is never valid.
bool IsValid(const std::optional<GooglePay>& google_pay);

}  // namespace loom
