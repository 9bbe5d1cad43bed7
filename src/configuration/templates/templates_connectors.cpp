// The bodies of the connector templates: a connector of the library carrying
// the compact written form of a sample credentials record.

#include <optional>
#include <string>
#include <vector>

#include "configuration/connectorconfig/authorize_credentials.h"
#include "configuration/connectorconfig/braintree_credentials.h"
#include "configuration/connectorconfig/cybersource_credentials.h"
#include "configuration/connectorconfig/maxmind_credentials.h"
#include "configuration/connectorconfig/payloom_credentials.h"
#include "configuration/connectorconfig/paypal_express_checkout_credentials.h"
#include "configuration/connectorconfig/paypal_website_payments_pro_credentials.h"
#include "configuration/connectorconfig/paysafe_credentials.h"
#include "configuration/connectorconfig/qualpay_credentials.h"
#include "configuration/connectorconfig/sandbox_credentials.h"
#include "configuration/connectorconfig/stripe_credentials.h"
#include "configuration/connectorconfig/vindicia_credentials.h"
#include "configuration/connectorconfig/worldpay_credentials.h"
#include "configuration/templates/templates.h"
#include "configuration/v1/connector/connector.h"

namespace loom::templates {
namespace {

// Built during static initialisation, so the builders below must not be called from another source
// file's static initialiser, where this string may not exist yet.
const std::string kP(kPlaceholder);

// Takes the base type, so one helper serves the credentials records of all the libraries: a
// builder fills its own record and ToConnector turns it into the connector that becomes the
// document's body.
std::unique_ptr<Specification> Body(const Credentials& credentials) {
  return std::make_unique<Connector>(credentials.ToConnector());
}

}  // namespace

std::unique_ptr<Specification> Authorize() {
  AuthorizeCredentials c;
  c.APILoginID = kP;
  c.TransactionKey = kP;
  // The name of the non-live environment differs by library: "sandbox" here, "test" for
  // CyberSource and Qualpay, "MOCK" for PaySafe and "development" for Vindicia. Keep each spelling
  // when copying a builder, since Generate returns no document that fails validation.
  c.Environment = "sandbox";
  return Body(c);
}

std::unique_ptr<Specification> Braintree() {
  BraintreeCredentials c;
  c.PublicKey = kP;
  c.PrivateKey = kP;
  c.MerchantID = kP;
  c.MerchantAccountID = kP;
  c.Currency = "USD";
  c.Environment = "sandbox";
  return Body(c);
}

// No field is filled in, so the body shows the record's own defaults and this builder adds no
// placeholder.
std::unique_ptr<Specification> PayLoom() { return Body(PayLoomCredentials{}); }

std::unique_ptr<Specification> CyberSource() {
  CyberSourceCredentials c;
  c.MerchantID = kP;
  c.TransactionKey = kP;
  c.Environment = "test";
  return Body(c);
}

std::unique_ptr<Specification> MaxMind() {
  MaxMindCredentials c;
  c.AccountID = kP;
  c.LicenceKey = kP;
  // Set as a number, so it holds a fixed sample where the two fields above hold the placeholder.
  c.ServiceType = 0;
  return Body(c);
}

std::unique_ptr<Specification> PayPalExpressCheckout() {
  PayPalExpressCheckoutCredentials c;
  c.APIUsername = kP;
  c.APIPassword = kP;
  c.APISignature = kP;
  c.SupportedCurrencies = std::vector<std::string>{"USD"};
  c.Environment = "sandbox";
  return Body(c);
}

std::unique_ptr<Specification> PayPalWebsitePaymentsPro() {
  PayPalWebsitePaymentsProCredentials c;
  c.APIUsername = kP;
  c.APIPassword = kP;
  c.APISignature = kP;
  c.SupportedCurrencies = std::vector<std::string>{"USD"};
  c.CardinalProcessorID = kP;
  c.CardinalMerchantID = kP;
  c.CardinalTransactionPw = kP;
  // The placeholder stands here too although it is not a URL, so a rule demanding a well-formed
  // URL for this field would make Generate fail for this template.
  c.CardinalTransactionURL = kP;
  c.CardinalAPIIdentifier = kP;
  c.CardinalAPIKey = kP;
  c.CardinalOrgUnitID = kP;
  c.Environment = "sandbox";
  return Body(c);
}

std::unique_ptr<Specification> PaySafe() {
  PaySafeCredentials c;
  c.Acquirer = kP;
  c.AccountID = kP;
  c.APIUsername = kP;
  c.APIPassword = kP;
  c.Environment = "MOCK";
  c.Currency = "USD";
  c.UseVault = false;
  c.SingleUseTokenPassword = std::string();
  return Body(c);
}

std::unique_ptr<Specification> Qualpay() {
  QualpayCredentials c;
  c.APIKey = kP;
  // A number in this record, so it takes the sample 1; the MerchantID of Braintree, CyberSource
  // and Worldpay is text and takes the placeholder.
  c.MerchantID = 1;
  c.Environment = "test";
  return Body(c);
}

std::unique_ptr<Specification> Sandbox() {
  SandboxCredentials c;
  c.Mode = "dynamic";
  return Body(c);
}

std::unique_ptr<Specification> Stripe() {
  StripeCredentials c;
  c.APIKey = kP;
  return Body(c);
}

std::unique_ptr<Specification> Vindicia() {
  VindiciaCredentials c;
  c.Login = kP;
  c.Password = kP;
  c.HMACKey = kP;
  c.PGPPrivateKey = kP;
  c.DirectRefund = false;
  // The parentheses give a count: the list holds one default ConnectorAttempt, so the sample has
  // an entry to edit instead of an empty list.
  c.ConnectorPool = std::vector<ConnectorAttempt>(1);
  c.Environment = "development";
  return Body(c);
}

// The two wallet records are filled first and then moved into the credentials, so a field set on
// either of them after its move would not reach the document.
std::unique_ptr<Specification> Worldpay() {
  GooglePay google;
  google.GoogleMerchantId = kP;
  google.GoogleEnvironment = "TEST";
  google.GoogleMerchantName = kP;
  google.GoogleExistingMethodRequired = false;
  google.GoogleEmailReq = false;
  google.GoogleAcceptCard = true;
  // Google Pay's own terms: PAN_ONLY covers cards stored with the Google account, CRYPTOGRAM_3DS
  // covers device tokens. Both are spelled as Google's API expects.
  google.GoogleCardAuthMethods = std::vector<std::string>{"PAN_ONLY", "CRYPTOGRAM_3DS"};
  google.GoogleCardNetworks = std::vector<std::string>{"AMEX", "DISCOVER", "MASTERCARD", "VISA"};
  google.GoogleCardAllowPrepaid = true;
  google.GoogleCardAllowCredit = true;
  google.GoogleCardBillingAddressReq = false;
  // In Google Pay's API the format matters only when a billing address is requested, which the
  // line above turns off; it takes effect once that is set to true.
  google.GoogleCardBillingAddressFormat = "MIN";
  google.GoogleCardBillingPhoneReq = false;
  google.GoogleCardTokenType = "PAYMENT_GATEWAY";
  google.GoogleCardGateway = "vantiv";
  google.GoogleCardMerchantId = kP;

  ApplePay apple;
  apple.AppleMerchantIdentifier = kP;
  apple.AppleMerchantDisplayName = kP;
  apple.AppleMerchantCertificate = kP;
  apple.AppleMerchantPrivateKey = kP;
  // Apple Pay writes network names in lower case, whereas the Google list above needs upper case,
  // so entries cannot be copied between the two lists unchanged.
  apple.AppleSupportedNetworks = std::vector<std::string>{"amex"};
  apple.AppleMerchantCapabilities = std::vector<std::string>{"supports3DS"};

  WorldpayCredentials c;
  c.Username = kP;
  c.Password = kP;
  c.MerchantID = kP;
  c.ReportGroup = kP;
  c.Environment = "sandbox";
  c.CardinalApiIdentifier = kP;
  c.CardinalApiKey = kP;
  c.CardinalOrgUnitId = kP;
  c.GooglePayPageId = kP;
  // From here on google is moved from, and after the next line apple is too; neither may be read
  // again.
  c.GooglePay = std::move(google);
  c.ApplePay = std::move(apple);
  return Body(c);
}

}  // namespace loom::templates
