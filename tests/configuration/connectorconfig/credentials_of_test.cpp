/*
 * Checks the behaviour that credential records share behind one interface: which fields count as
 * secure, which plan modes they accept, and whether they support SCA or a given payment method.
 * Most tests are tables whose rows name a library and a JSON payload; a helper decodes the payload
 * into a record, and the test then asks that record a single question. Decoding is strict, so
 * every key in a payload must exist in the record of its library. The first and last tests work on
 * the record and wallet types directly.
 */
#include "configuration/connectorconfig/credentials_of.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configuration/connectorconfig/apple_pay.h"
#include "configuration/connectorconfig/authorize_credentials.h"
#include "configuration/connectorconfig/bottomline_credentials.h"
#include "configuration/connectorconfig/braintree_credentials.h"
#include "configuration/connectorconfig/checkout_credentials.h"
#include "configuration/connectorconfig/connector_attempt.h"
#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/connectorconfig/cybersource_credentials.h"
#include "configuration/connectorconfig/google_pay.h"
#include "configuration/connectorconfig/kount_credentials.h"
#include "configuration/connectorconfig/maxmind_credentials.h"
#include "configuration/connectorconfig/payloom_credentials.h"
#include "configuration/connectorconfig/paypal_express_checkout_credentials.h"
#include "configuration/connectorconfig/paypal_website_payments_pro_credentials.h"
#include "configuration/connectorconfig/paysafe_account_updater_credentials.h"
#include "configuration/connectorconfig/paysafe_credentials.h"
#include "configuration/connectorconfig/qualpay_credentials.h"
#include "configuration/connectorconfig/sandbox_credentials.h"
#include "configuration/connectorconfig/stripe_credentials.h"
#include "configuration/connectorconfig/vindicia_credentials.h"
#include "configuration/connectorconfig/worldpay_credentials.h"
#include "support/record_checks.h"

namespace loom {
namespace {

// Decodes a test payload strictly, so that a misspelt key fails the test.
std::unique_ptr<Credentials> Decode(const std::string& library, const std::string& payload) {
  Connector connector;
  connector.Library = library;
  connector.Configuration.data = payload;
  DecodedCredentials decoded = GetCredentialsStrict(connector);
  // A non-fatal check is used because the fatal ones need a function returning void. The message
  // is evaluated only when the check fails, so the error is not dereferenced after a successful
  // decode. After a failure the result may be null, which is why the table tests assert on it
  // before use.
  EXPECT_FALSE(decoded.error) << library << ": " << decoded.error->message;
  return std::move(decoded.credentials);
}

// The fold over the comma operator runs the check once for each type in the pack, from left to
// right.
template <class... R>
void CheckRecordTables() {
  (test::CheckRecordTable<R>(), ...);
}

TEST(CredentialsRecords, FieldTablesRoundTrip) {
  // The types are listed by hand, so a new record type gets this check only once it is added here.
  // The wallets and ConnectorAttempt appear beside the credentials because the check takes a
  // record type and no library name.
  CheckRecordTables<SandboxCredentials, AuthorizeCredentials, BraintreeCredentials, QualpayCredentials,
                    StripeCredentials, PaySafeCredentials, WorldpayCredentials,
                    PayPalWebsitePaymentsProCredentials, PayPalExpressCheckoutCredentials,
                    VindiciaCredentials, PayLoomCredentials, MaxMindCredentials, CyberSourceCredentials,
                    PaySafeAccountUpdaterCredentials, BottomlineCredentials, CheckoutCredentials,
                    KountCredentials, ApplePay, GooglePay, ConnectorAttempt>();
}

TEST(CredentialsRecords, SecureFieldsInOrder) {
  // Each secure value below equals its JSON key, so the expected lists read as
  // key lists; "-" marks an absent optional text (a null reference).
  struct Case {
    std::string library;
    std::string payload;
    std::vector<std::string> expected;
  };
  // The order comes from the record and not from the payload: paysafe lists the Apple private key
  // before the certificate although the JSON gives them the other way round. An absent wallet adds
  // no entries, while an empty one adds two null ones, so paysafe with an empty applePay yields
  // five dashes: three for its own fields and two for the wallet. Some rows also fill fields that
  // must stay out of the list, such as merchantID for braintree or cardinalOrgUnitId for worldpay.
  const Case cases[] = {
      {"sandbox", R"({"mode":"dynamic"})", {}},
      {"authorize",
       R"({"apiLoginId":"apiLoginId","transactionKey":"transactionKey"})",
       {"apiLoginId", "transactionKey"}},
      {"authorize", R"({"transactionKey":"transactionKey"})", {"-", "transactionKey"}},
      {"braintree",
       R"({"publicKey":"publicKey","privateKey":"privateKey","merchantID":"m"})",
       {"publicKey", "privateKey"}},
      {"qualpay", R"({"apiKey":"apiKey"})", {"apiKey"}},
      {"stripe", R"({"apiKey":"apiKey"})", {"apiKey"}},
      {"stripe", "{}", {"-"}},
      {"paysafe",
       R"({"apiUsername":"apiUsername","apiPassword":"apiPassword","singleUseTokenPassword":"singleUseTokenPassword",
          "singleUseTokenUsername":"u"})",
       {"apiUsername", "apiPassword", "singleUseTokenPassword"}},
      {"paysafe",
       R"({"apiUsername":"apiUsername","apiPassword":"apiPassword","singleUseTokenPassword":"singleUseTokenPassword",
          "applePay":{"appleMerchantCertificate":"appleMerchantCertificate",
                      "appleMerchantPrivateKey":"appleMerchantPrivateKey"}})",
       {"apiUsername", "apiPassword", "singleUseTokenPassword", "appleMerchantPrivateKey",
        "appleMerchantCertificate"}},
      {"paysafe", R"({"applePay":{}})", {"-", "-", "-", "-", "-"}},
      {"worldpay",
       R"({"username":"username","password":"password","cardinalApiIdentifier":"cardinalApiIdentifier",
          "cardinalApiKey":"cardinalApiKey","cardinalOrgUnitId":"o"})",
       {"username", "password", "cardinalApiIdentifier", "cardinalApiKey"}},
      {"worldpay",
       R"({"username":"username","password":"password","cardinalApiIdentifier":"cardinalApiIdentifier",
          "cardinalApiKey":"cardinalApiKey","applePay":{"appleMerchantPrivateKey":"appleMerchantPrivateKey"}})",
       {"username", "password", "cardinalApiIdentifier", "cardinalApiKey", "appleMerchantPrivateKey", "-"}},
      {"paypal-websitepaymentspro",
       R"({"apiUsername":"apiUsername","apiPassword":"apiPassword","apiSignature":"apiSignature",
          "cardinalProcessorID":"p","cardinalMerchantID":"m","cardinalTransactionPw":"cardinalTransactionPw",
          "cardinalTransactionURL":"u","cardinalAPIIdentifier":"cardinalAPIIdentifier",
          "cardinalAPIKey":"cardinalAPIKey","cardinalOrgUnitID":"o"})",
       {"apiUsername", "apiPassword", "apiSignature", "cardinalTransactionPw", "cardinalAPIIdentifier",
        "cardinalAPIKey"}},
      {"paypal-expresscheckout",
       R"({"apiUsername":"apiUsername","apiPassword":"apiPassword","apiSignature":"apiSignature"})",
       {"apiUsername", "apiPassword", "apiSignature"}},
      {"vindicia",
       R"({"login":"l","password":"password","hmacKey":"hmacKey","pgpPrivateKey":"pgpPrivateKey"})",
       {"password", "hmacKey", "pgpPrivateKey"}},
      {"payloom", "{}", {}},
      {"maxmind", R"({"accountID":"a","licenceKey":"licenceKey"})", {"licenceKey"}},
      {"cybersource", R"({"merchantID":"m","transactionKey":"transactionKey"})", {"transactionKey"}},
      {"paysafe-accountupdater",
       R"({"storePassword":"storePassword","decPGPPrivate":"decPGPPrivate","sftpPrivate":"sftpPrivate",
          "decPGPPrivatePassphrase":"decPGPPrivatePassphrase","encPGPPublic":"e"})",
       {"storePassword", "decPGPPrivate", "sftpPrivate", "decPGPPrivatePassphrase"}},
      {"bottomline",
       R"({"username":"username","password":"password","clientID":"clientID","clientSUN":"clientSUN"})",
       {"username", "password", "clientID", "clientSUN"}},
      {"checkout", R"({"publicKey":"publicKey","secretKey":"secretKey"})", {"publicKey", "secretKey"}},
      {"kount", R"({"apiKey":"k","configKey":"c"})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library + " " + c.payload);
    auto record = Decode(c.library, c.payload);
    ASSERT_NE(record, nullptr);
    std::vector<std::string> seen;
    // An absent optional text keeps its place in the list as a null pointer, so it has to be
    // tested before it is read.
    for (std::string* field : record->GetSecureFields()) seen.push_back(field ? *field : "-");
    EXPECT_EQ(seen, c.expected);
  }
}

// The returned pointers refer to the strings inside the record, including those of its wallet, so
// writing through them changes what ToConnector encodes afterwards. They can be used only while
// the record is alive.
TEST(CredentialsRecords, SecureFieldsAreReplacedInPlace) {
  auto record = Decode("paysafe", R"({"apiUsername":"user","applePay":{"appleMerchantCertificate":"cert"}})");
  for (std::string* field : record->GetSecureFields()) {
    // Null entries are skipped, so absent fields stay absent: apiPassword is still encoded as null
    // below and does not turn into the replacement text.
    if (field) *field = "[hidden]";
  }
  EXPECT_EQ(
      *record->ToConnector().Configuration.data,
      R"({"acquirer":"","accountID":"","apiUsername":"[hidden]","apiPassword":null,"environment":"",)"
      R"("country":"","currency":"","useVault":null,"singleUseTokenPassword":null,"singleUseTokenUsername":"",)"
      R"("applePay":{"appleMerchantCertificate":"[hidden]","appleMerchantPrivateKey":null}})");
}

TEST(CredentialsRecords, CanPlanModeUse) {
  struct Case {
    std::string library;
    std::string environment;
    Mode mode;
    bool expected;
  };
  // A plan is refused only when mode 1 meets an environment that the record treats as production;
  // modes 0, 2 and -1 pass even there. The name differs by library and is compared with regard to
  // case: paysafe refuses LIVE but accepts live, and authorize refuses production but accepts
  // Production. Worldpay has two such names, production and productiontransact. The cybersource
  // and kount rows accept mode 1 even with names that other libraries refuse.
  const Case cases[] = {
      {"authorize", "production", 1, false},
      {"authorize", "production", 0, true},
      {"authorize", "production", 2, true},
      {"authorize", "Production", 1, true},
      {"authorize", "sandbox", 1, true},
      {"braintree", "production", 1, false},
      {"qualpay", "live", 1, false},
      {"qualpay", "test", 1, true},
      {"paysafe", "LIVE", 1, false},
      {"paysafe", "live", 1, true},
      {"paysafe", "TEST", 1, true},
      {"paysafe", "MOCK", 1, true},
      {"worldpay", "production", 1, false},
      {"worldpay", "productiontransact", 1, false},
      {"worldpay", "prelive", 1, true},
      {"worldpay", "productiontransact", -1, true},
      {"paypal-websitepaymentspro", "live", 1, false},
      {"paypal-expresscheckout", "live", 1, false},
      {"paypal-expresscheckout", "sandbox", 1, true},
      {"vindicia", "production", 1, false},
      {"vindicia", "stage", 1, true},
      {"bottomline", "production", 1, false},
      {"bottomline", "uat", 1, true},
      {"checkout", "production", 1, false},
      {"cybersource", "live", 1, true},
      {"kount", "production", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library + " " + c.environment + " " + std::to_string(c.mode));
    // The environment is pasted into the JSON without escaping, so the table values must not
    // contain quotes or backslashes. Strict decoding also means that each library in the table
    // must have an environment key, which is why those without one are tested separately below
    // with an empty object.
    auto record = Decode(c.library, R"({"environment":")" + c.environment + R"("})");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CanPlanModeUse(c.mode), c.expected);
  }
  // Libraries without an environment never refuse a plan.
  for (std::string library : {"sandbox", "stripe", "payloom", "maxmind", "paysafe-accountupdater"}) {
    SCOPED_TRACE(library);
    // The temporary record lives until the end of this full expression, so it can be queried
    // without being stored first.
    EXPECT_TRUE(Decode(library, "{}")->CanPlanModeUse(kNonProductionMode));
  }
}

TEST(CredentialsRecords, SupportsSca) {
  struct Case {
    std::string library;
    std::string payload;
    bool expected;
  };
  // The answer depends on which fields are filled, and an empty text counts the same as an absent
  // one: authorize with an empty transactionKey fails just as it does without the key. Several
  // false rows drop one field from a row that passes, which shows that this field is required:
  // environment for braintree and checkout, either single-use token field for paysafe,
  // cardinalOrgUnitID for paypal-websitepaymentspro. Sandbox says yes with nothing set, while
  // stripe says no even with its key present.
  const Case cases[] = {
      {"sandbox", "{}", true},
      {"authorize", R"({"apiLoginId":"a","transactionKey":"t"})", true},
      {"authorize", R"({"apiLoginId":"a","transactionKey":""})", false},
      {"authorize", R"({"apiLoginId":"a"})", false},
      {"braintree", R"({"merchantID":"m","publicKey":"p","privateKey":"k","environment":"sandbox"})", true},
      {"braintree", R"({"merchantID":"m","publicKey":"p","privateKey":"k"})", false},
      {"qualpay", R"({"apiKey":"a","merchantID":1,"environment":"test"})", false},
      {"stripe", R"({"apiKey":"a"})", false},
      {"paysafe",
       R"({"environment":"TEST","accountID":"1","singleUseTokenPassword":"p","singleUseTokenUsername":"u"})",
       true},
      {"paysafe", R"({"environment":"TEST","accountID":"1","singleUseTokenUsername":"u"})", false},
      {"paysafe", R"({"environment":"TEST","accountID":"1","singleUseTokenPassword":"p"})", false},
      {"worldpay", R"({"cardinalApiIdentifier":"i","cardinalApiKey":"k","cardinalOrgUnitId":"o"})", true},
      {"worldpay", R"({"cardinalApiIdentifier":"i","cardinalApiKey":"k","cardinalOrgUnitId":""})", false},
      {"paypal-websitepaymentspro",
       R"({"cardinalProcessorID":"1","cardinalMerchantID":"2","cardinalTransactionPw":"3","cardinalTransactionURL":"4",
          "cardinalAPIIdentifier":"5","cardinalAPIKey":"6","cardinalOrgUnitID":"7"})",
       true},
      {"paypal-websitepaymentspro",
       R"({"cardinalProcessorID":"1","cardinalMerchantID":"2","cardinalTransactionPw":"3","cardinalTransactionURL":"4",
          "cardinalAPIIdentifier":"5","cardinalAPIKey":"6"})",
       false},
      {"paypal-expresscheckout", R"({"apiUsername":"u","apiPassword":"p","apiSignature":"s"})", false},
      {"checkout", R"({"publicKey":"p","secretKey":"s","environment":"sandbox"})", true},
      {"checkout", R"({"publicKey":"p","secretKey":"s"})", false},
      {"vindicia", R"({"password":"p"})", false},
      {"kount", R"({"apiKey":"k"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library + " " + c.payload);
    auto record = Decode(c.library, c.payload);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->SupportsSca(), c.expected);
  }
}

TEST(CredentialsRecords, SupportsMethodAddsTheWalletChecks) {
  // The wallet texts are bare members without the outer braces, so that a row can wrap one alone
  // or join several with commas.
  const std::string apple =
      R"("applePay":{"appleMerchantIdentifier":"merchant.x","appleMerchantDisplayName":"X",)"
      R"("appleMerchantCertificate":"c","appleMerchantPrivateKey":"k"})";
  // Leaves out only the display name, so a refusal can be traced to that one field.
  const std::string apple_without_name =
      R"("applePay":{"appleMerchantIdentifier":"merchant.x","appleMerchantCertificate":"c",)"
      R"("appleMerchantPrivateKey":"k"})";
  const std::string google =
      R"("googlePay":{"googleMerchantId":"g","googleCardGateway":"paysafe","googleCardMerchantId":"m"})";
  // Leaves out only the card gateway, for the same reason.
  const std::string google_without_gateway =
      R"("googlePay":{"googleMerchantId":"g","googleCardMerchantId":"m"})";
  constexpr auto kCard = PAYMENT_METHOD_TYPE_CARD;
  constexpr auto kWallet = PAYMENT_METHOD_TYPE_DIGITALWALLET;
  constexpr auto kApple = PAYMENT_METHOD_PROVIDER_APPLEPAY;
  constexpr auto kGoogle = PAYMENT_METHOD_PROVIDER_GOOGLEPAY;
  struct Case {
    std::string library;
    std::string payload;
    PaymentMethodType type;
    PaymentMethodProvider provider;
    bool expected;
  };
  // The payment type is decided first, so two complete wallets do not help paysafe with a direct
  // debit. For a wallet, the provider must match one that is configured completely: a full Apple
  // wallet answers neither for Google nor for PayPal. Worldpay needs googlePayPageId at the top
  // level as well as a complete Google wallet, and each of the two alone is refused. The PayPal
  // express record takes the PayPal wallet with no configuration but refuses cards. Worldpay
  // accepts a card even with the invalid provider, and bottomline accepts a direct debit with an
  // unrelated one.
  const Case cases[] = {
      {"paysafe", "{}", kCard, PAYMENT_METHOD_PROVIDER_FORM, true},
      {"paysafe", "{}", kWallet, kApple, false},
      {"paysafe", "{" + apple + "}", kWallet, kApple, true},
      {"paysafe", "{" + apple_without_name + "}", kWallet, kApple, false},
      {"paysafe", "{" + apple + "}", kWallet, kGoogle, false},
      {"paysafe", "{" + apple + "}", kWallet, PAYMENT_METHOD_PROVIDER_PAYPAL, false},
      {"paysafe", "{" + google + "}", kWallet, kGoogle, true},
      {"paysafe", "{" + google_without_gateway + "}", kWallet, kGoogle, false},
      {"paysafe", "{" + apple + "," + google + "}", PAYMENT_METHOD_TYPE_DIRECTDEBIT, kApple, false},
      {"worldpay", "{}", kCard, PAYMENT_METHOD_PROVIDER_INVALID, true},
      {"worldpay", "{" + apple + "}", kWallet, kApple, true},
      {"worldpay", "{" + google + "}", kWallet, kGoogle, false},
      {"worldpay", R"({"googlePayPageId":"page",)" + google + "}", kWallet, kGoogle, true},
      {"worldpay", R"({"googlePayPageId":"page",)" + google_without_gateway + "}", kWallet, kGoogle, false},
      {"worldpay", R"({"googlePayPageId":"page"})", kWallet, kGoogle, false},
      {"paypal-expresscheckout", "{}", kCard, PAYMENT_METHOD_PROVIDER_PAYPAL, false},
      {"paypal-expresscheckout", "{}", kWallet, PAYMENT_METHOD_PROVIDER_PAYPAL, true},
      {"bottomline", "{}", PAYMENT_METHOD_TYPE_DIRECTDEBIT, PAYMENT_METHOD_PROVIDER_AMAZONPAY, true},
      {"bottomline", "{}", kCard, PAYMENT_METHOD_PROVIDER_FORM, false},
      {"stripe", "{}", kCard, PAYMENT_METHOD_PROVIDER_FORM, true},
      {"stripe", "{}", kWallet, kApple, false},
      {"vindicia", "{}", kCard, PAYMENT_METHOD_PROVIDER_FORM, true},
  };
  for (const auto& c : cases) {
    // The two enums are printed as numbers, type before provider, so a failing row has to be
    // matched against the enum values.
    SCOPED_TRACE(c.library + " " + c.payload + " " + std::to_string(c.type) + "/" +
                 std::to_string(c.provider));
    auto record = Decode(c.library, c.payload);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->SupportsMethod(c.type, c.provider), c.expected);
  }
}

TEST(CredentialsRecords, WalletGettersAndValidity) {
  // An absent wallet counts as invalid, so callers can pass the optional itself without first
  // testing that it holds a value.
  EXPECT_FALSE(IsValid(std::optional<ApplePay>()));
  EXPECT_FALSE(IsValid(std::optional<GooglePay>()));
  ApplePay apple;
  apple.AppleMerchantCertificate = "cert";
  // The public key getter returns the certificate field; there is no separate stored key to set.
  EXPECT_EQ(apple.GetAppleMerchantPublicKey(), "cert");
  // An unset text reads as an empty string through its getter, so the getter alone cannot tell
  // absent from empty.
  EXPECT_EQ(apple.GetAppleMerchantPrivateKey(), "");
  GooglePay google;
  EXPECT_TRUE(google.GetGoogleCardNetworks().empty());

  PaySafeCredentials paysafe;
  // UseVault has three states, since an unset value is encoded as null, but the getter folds unset
  // into false. Only an explicit true turns it on.
  EXPECT_FALSE(paysafe.GetUseVault());
  paysafe.UseVault = true;
  EXPECT_TRUE(paysafe.GetUseVault());
  // Setting another field does not create a wallet; the getter still returns an empty optional.
  EXPECT_FALSE(paysafe.GetApplePay().has_value());
}

}  // namespace
}  // namespace loom
