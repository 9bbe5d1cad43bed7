// The rule lists of every credentials record, checked through the rule walk.

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/connectorconfig/library.h"
#include "configuration/connectorconfig/stripe_credentials.h"
#include "configuration/connectorconfig/value_lists.h"
#include "record/rule_list.h"

namespace loom {
namespace {

// A payload that passes every rule, per library.
const std::map<std::string, std::string> kValid = {
    {"sandbox", R"({"mode":"dynamic","transactionIDPrefix":""})"},
    {"authorize", R"({"apiLoginId":"P","transactionKey":"P","environment":"sandbox"})"},
    {"braintree",
     R"({"publicKey":"P","privateKey":"P","merchantID":"P","merchantAccountID":"","currency":"USD","environment":"sandbox"})"},
    {"qualpay", R"({"apiKey":"P","merchantID":1,"environment":"test"})"},
    {"stripe", R"({"apiKey":"P"})"},
    {"paysafe",
     R"({"acquirer":"","accountID":"P","apiUsername":"P","apiPassword":"P","environment":"MOCK","country":"",
        "currency":"USD","useVault":false,"singleUseTokenPassword":"","singleUseTokenUsername":""})"},
    {"worldpay",
     R"({"username":"P","password":"P","merchantID":"P","reportGroup":"P","environment":"sandbox",
        "cardinalApiIdentifier":"","cardinalApiKey":"","cardinalOrgUnitId":"","googlePayPageId":""})"},
    {"paypal-websitepaymentspro",
     R"({"apiUsername":"P","apiPassword":"P","apiSignature":"P","supportedCurrencies":["USD","GBP"],
        "cardinalProcessorID":"","cardinalMerchantID":"","cardinalTransactionPw":"","cardinalTransactionURL":"",
        "cardinalAPIIdentifier":"","cardinalAPIKey":"","cardinalOrgUnitID":"","environment":"sandbox"})"},
    {"paypal-expresscheckout",
     R"({"apiUsername":"P","apiPassword":"P","apiSignature":"P","supportedCurrencies":["USD"],"environment":"live"})"},
    {"vindicia",
     R"({"login":"P","password":"P","hmacKey":"P","pgpPrivateKey":"P","directRefund":false,
        "connectorPool":[{"connectorID":"","divisionNumber":"","weight":0}],"environment":"development"})"},
    {"payloom", "{}"},
    {"maxmind", R"({"accountID":"P","licenceKey":"P","serviceType":0})"},
    {"cybersource", R"({"merchantID":"P","transactionKey":"P","environment":"live"})"},
    {"paysafe-accountupdater",
     R"({"merchantAccountNumber":"P","storeID":"P","storePassword":"P","encPGPPublic":"P","decPGPPrivate":"P",
        "decPGPPrivatePassphrase":"","sftpPrivate":"P","sftpUser":"P","sftpHost":"P"})"},
    {"bottomline",
     R"({"username":"P","password":"P","clientID":"P","clientSUN":"0123","paymentPlanID":"P","environment":"uat"})"},
    {"checkout", R"({"publicKey":"P","secretKey":"P","currency":"ZWL","environment":"production"})"},
    {"kount",
     R"({"siteID":"P","merchantID":"P","configKey":"P","apiKey":"P","dataCollectorURL":"P",
        "riskInquiryServiceURL":"P","environment":"test"})"},
};

// The valid payload of `library` with the members of `patch` set; a member
// whose value is "$remove" is taken out instead.
std::string Patched(const std::string& library, const std::string& patch) {
  // Parsed with their lengths: a NUL-terminated parse scans strings 16 bytes
  // at a time and may read past the end of an unpadded text.
  const std::string& valid = kValid.at(library);
  // base is the document that gets edited and written out; changes only supplies the members to
  // put into it.
  rapidjson::Document base;
  base.Parse(valid.data(), valid.size());
  rapidjson::Document changes;
  changes.Parse(patch.data(), patch.size());
  EXPECT_FALSE(base.HasParseError() || changes.HasParseError()) << patch;
  // Read through a const view: the mutable iterators compare ambiguously under C++20.
  for (const auto& m : std::as_const(changes).GetObject()) {
    // AddMember does not look for an existing name, so without this step a patched member would be
    // there twice. Removing a name that is not present does nothing, which lets a patch add new
    // members such as googlePay. The last member moves into the gap, so the order of members is
    // not kept.
    base.RemoveMember(m.name);
    // Taking a member out differs from setting it to null: {"apiKey":"$remove"} gives a payload
    // without the key, {"apiKey":null} one that holds a null. The rules are tested with both.
    if (m.value.IsString() && std::string(m.value.GetString()) == "$remove") continue;
    // Name and value are deep copies made with base's allocator. Those in changes are const and
    // belong to another document, so they cannot be moved over.
    base.AddMember(rapidjson::Value(m.name, base.GetAllocator()),
                   rapidjson::Value(m.value, base.GetAllocator()), base.GetAllocator());
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  base.Accept(writer);
  // The pointer refers into the buffer, and the returned string copies the text before the buffer
  // goes away.
  return buffer.GetString();
}

// Sends a payload through the strict decoder and then through the rules of the record it gives.
// The result maps the location of each broken rule to its message, so an empty map means that the
// payload passed.
ValidationResult Validate(const std::string& library, const std::string& payload) {
  Connector connector;
  connector.Library = library;
  connector.Configuration.data = payload;
  DecodedCredentials decoded = GetCredentialsStrict(connector);
  // A decoding error is reported here with its message, apart from any broken rule, so a
  // misspelled payload is not mistaken for a rule that failed.
  EXPECT_FALSE(decoded.error) << decoded.error->message;
  // Without a record there is nothing to validate. The made-up location matches none of the
  // expected ones, so the comparison in the caller fails as well and no missing record is used.
  if (!decoded.credentials) return {{"<decode>", "failed"}};
  return decoded.credentials->ValidateFields(RuleEnvironment{});
}

// Reduces a result to its places, for cases where the message is too long to spell out or is not
// the point.
std::set<std::string> Locations(const ValidationResult& result) {
  std::set<std::string> out;
  for (const auto& [location, message] : result) out.insert(location);
  return out;
}

TEST(CredentialRules, ValidPayloadsPass) {
  for (const auto& [library, payload] : kValid) {
    SCOPED_TRACE(library);
    // Compares with an empty map instead of asking whether it is empty, so a failure prints the
    // rules that were broken.
    EXPECT_EQ(Validate(library, payload), ValidationResult{});
  }
  // Ties the table to the register: a library added there without a payload here makes the counts
  // differ.
  EXPECT_EQ(kValid.size(), LibraryRegister().size());
}

// An empty object leaves out every key, so this lists the fields whose rules insist on a value. A
// field that is missing from a list may be absent: braintree does not name MerchantAccountID, and
// maxmind does not name ServiceType although its value is limited when given.
TEST(CredentialRules, EmptyRecordsFailTheirDemandingRules) {
  // These are the names of the record's members, not the keys of the payload: the key apiLoginId
  // is reported as APILoginID, and encPGPPublic as EncryptionPGPPublicKey.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"sandbox", {"Mode"}},
      {"authorize", {"APILoginID", "TransactionKey", "Environment"}},
      {"braintree", {"PublicKey", "PrivateKey", "MerchantID", "Currency", "Environment"}},
      {"qualpay", {"APIKey", "MerchantID", "Environment"}},
      {"stripe", {"APIKey"}},
      {"paysafe",
       {"AccountID", "APIUsername", "APIPassword", "Environment", "Currency", "UseVault",
        "SingleUseTokenPassword"}},
      {"worldpay",
       {"Username", "Password", "MerchantID", "ReportGroup", "Environment", "CardinalApiIdentifier",
        "CardinalApiKey", "CardinalOrgUnitId"}},
      {"paypal-websitepaymentspro",
       {"APIUsername", "APIPassword", "APISignature", "SupportedCurrencies", "CardinalProcessorID",
        "CardinalMerchantID", "CardinalTransactionPw", "CardinalTransactionURL", "CardinalAPIIdentifier",
        "CardinalAPIKey", "CardinalOrgUnitID", "Environment"}},
      {"paypal-expresscheckout",
       {"APIUsername", "APIPassword", "APISignature", "SupportedCurrencies", "Environment"}},
      {"vindicia", {"Login", "Password", "HMACKey", "PGPPrivateKey", "ConnectorPool", "Environment"}},
      {"payloom", {}},
      {"maxmind", {"AccountID", "LicenceKey"}},
      {"cybersource", {"MerchantID", "TransactionKey", "Environment"}},
      {"paysafe-accountupdater",
       {"MerchantAccountNumber", "StoreID", "StorePassword", "EncryptionPGPPublicKey",
        "DecryptionPGPPrivateKey", "DecryptionPGPPrivateKeyPassphrase", "SFTPPrivateKey", "SFTPUser",
        "SFTPHost"}},
      {"bottomline", {"Username", "Password", "ClientID", "ClientSUN", "PaymentPlanID", "Environment"}},
      {"checkout", {"PublicKey", "SecretKey", "Currency", "Environment"}},
      {"kount",
       {"SiteID", "MerchantID", "ConfigKey", "APIKey", "DataCollectorURL", "RiskInquiryServiceURL",
        "Environment"}},
  };
  // The same tie to the register as for the valid payloads, so a new library needs an entry here
  // too.
  ASSERT_EQ(expected.size(), LibraryRegister().size());
  for (const auto& [library, fields] : expected) {
    SCOPED_TRACE(library);
    auto record = GetCredential(library);
    ASSERT_TRUE(record);
    std::set<std::string> locations;
    // A location is the record's name, a dot and the field: for stripe this gives
    // StripeCredentials.APIKey. The name is asked of the record, so the table need not repeat it.
    for (const auto& field : fields) locations.insert(std::string((*record)->GetRecordName()) + "." + field);
    // Whole sets are compared, so a field that fails without being listed is as wrong as a listed
    // one that passes. For payloom both sets are empty.
    EXPECT_EQ(Locations(Validate(library, "{}")), locations);
  }
}

TEST(CredentialRules, FieldRules) {
  // An empty expected message means only the location is checked (long one-of lists).
  struct Case {
    std::string library;
    // Laid over the valid payload of the library, so whatever fails comes from the members named
    // here.
    std::string patch;
    // No entry at all means that the patched payload must pass.
    ValidationResult expected;
  };
  // Apple Pay, when present, needs its certificate and private key as keys, though both may be
  // empty texts. Once the identifier is filled in, the display name, networks and capabilities are
  // needed too, and empty lists are enough for those. The networks ["vPay","VISA"] fail at index 1
  // only, since values are compared with case.
  const std::string apple = "PaySafeCredentials.ApplePay.";
  // An empty Google Pay object passes, but a merchant ID makes the eight other fields necessary.
  // Without that ID only the fields that are given get checked: the third worldpay wallet case
  // reports the wrong environment, method and gateway but no missing merchant name.
  const std::string google = "WorldpayCredentials.GooglePay.";
  // Absence and emptiness are separate rules: a missing or null apiKey is "required", while ""
  // breaks the length rule. In the same way useVault may be false but not missing, and vindicia's
  // connectorPool may be empty but not null. Limits are tried on both sides: 50 characters pass
  // and 51 fail for worldpay's merchantID, and 2 passes and 3 fails for maxmind's serviceType. The
  // code lists differ per library, so ZWD passes for braintree and fails for checkout.
  const Case cases[] = {
      {"stripe", R"({"apiKey":"$remove"})", {{"StripeCredentials.APIKey", "APIKey is a required field"}}},
      {"stripe", R"({"apiKey":null})", {{"StripeCredentials.APIKey", "APIKey is a required field"}}},
      {"stripe",
       R"({"apiKey":""})",
       {{"StripeCredentials.APIKey", "APIKey must be greater than 0 characters in length"}}},
      {"braintree", R"({"currency":"usd"})", {{"BraintreeCredentials.Currency", ""}}},
      {"braintree", R"({"currency":"ZWD"})", {}},
      {"checkout", R"({"currency":"ZWD"})", {{"CheckoutCredentials.Currency", ""}}},
      {"qualpay",
       R"({"merchantID":0})",
       {{"QualpayCredentials.MerchantID", "MerchantID must be 1 or greater"}}},
      {"paysafe",
       R"({"useVault":"$remove"})",
       {{"PaySafeCredentials.UseVault", "UseVault is a required field"}}},
      {"paysafe", R"({"useVault":null})", {{"PaySafeCredentials.UseVault", "UseVault is a required field"}}},
      {"paysafe", R"({"useVault":true,"singleUseTokenPassword":"p"})", {}},
      {"paysafe",
       R"({"singleUseTokenPassword":"$remove"})",
       {{"PaySafeCredentials.SingleUseTokenPassword", "SingleUseTokenPassword is a required field"}}},
      {"paysafe", R"({"country":"GB"})", {}},
      {"paysafe", R"({"country":"gb"})", {{"PaySafeCredentials.Country", ""}}},
      {"paysafe", R"({"currency":"VEF"})", {}},
      {"paysafe",
       R"({"environment":"live"})",
       {{"PaySafeCredentials.Environment", "Environment must be one of [MOCK TEST LIVE]"}}},
      {"paysafe", R"({"environment":"LIVE"})", {}},
      {"worldpay", R"({"merchantID":")" + std::string(50, 'm') + R"("})", {}},
      {"worldpay",
       R"({"merchantID":")" + std::string(51, 'm') + R"("})",
       {{"WorldpayCredentials.MerchantID", "MerchantID must be at maximum 50 characters in length"}}},
      {"worldpay",
       R"({"merchantID":""})",
       {{"WorldpayCredentials.MerchantID", "MerchantID must be at least 1 character in length"}}},
      {"worldpay",
       R"({"reportGroup":")" + std::string(26, 'r') + R"("})",
       {{"WorldpayCredentials.ReportGroup", "ReportGroup must be at maximum 25 characters in length"}}},
      {"worldpay",
       R"({"cardinalApiKey":"$remove"})",
       {{"WorldpayCredentials.CardinalApiKey", "CardinalApiKey is a required field"}}},
      {"worldpay", R"({"environment":"transactprelive"})", {}},
      {"bottomline",
       R"({"clientSUN":"12a4"})",
       {{"BottomlineCredentials.ClientSUN", "ClientSUN must be a valid numeric value"}}},
      {"paypal-expresscheckout",
       R"({"supportedCurrencies":[]})",
       {{"PayPalExpressCheckoutCredentials.SupportedCurrencies",
         "SupportedCurrencies must contain more than 0 items"}}},
      {"paypal-websitepaymentspro",
       R"({"supportedCurrencies":["USD","usd"]})",
       {{"PayPalWebsitePaymentsProCredentials.SupportedCurrencies[1]", ""}}},
      {"vindicia", R"({"connectorPool":[]})", {}},
      {"vindicia",
       R"({"connectorPool":null})",
       {{"VindiciaCredentials.ConnectorPool", "ConnectorPool is a required field"}}},
      {"vindicia", R"({"directRefund":true,"environment":"stage"})", {}},
      {"maxmind", R"({"serviceType":2})", {}},
      {"maxmind",
       R"({"serviceType":3})",
       {{"MaxMindCredentials.ServiceType", "ServiceType must be 2 or less"}}},
      {"maxmind",
       R"({"serviceType":-1})",
       {{"MaxMindCredentials.ServiceType", "ServiceType must be 0 or greater"}}},
      {"paysafe-accountupdater",
       R"({"decPGPPrivate":""})",
       {{"PaySafeAccountUpdaterCredentials.DecryptionPGPPrivateKey",
         "DecryptionPGPPrivateKey must be greater than 0 characters in length"}}},
      {"kount",
       R"({"environment":"live"})",
       {{"KountCredentials.Environment", "Environment must be one of [test production]"}}},
      {"cybersource",
       R"({"environment":"production"})",
       {{"CyberSourceCredentials.Environment", "Environment must be one of [test live]"}}},
      {"sandbox", R"({"mode":"random-timeout","transactionIDPrefix":"ANY thing"})", {}},
      // Wallets: absent or empty Google Pay passes; Apple Pay always needs its key pair.
      {"paysafe", R"({"googlePay":{}})", {}},
      {"paysafe",
       R"({"applePay":{}})",
       {{apple + "AppleMerchantCertificate", "AppleMerchantCertificate is a required field"},
        {apple + "AppleMerchantPrivateKey", "AppleMerchantPrivateKey is a required field"}}},
      {"paysafe", R"({"applePay":{"appleMerchantCertificate":"","appleMerchantPrivateKey":""}})", {}},
      {"paysafe",
       R"({"applePay":{"appleMerchantIdentifier":"m","appleMerchantCertificate":"c","appleMerchantPrivateKey":"k"}})",
       {{apple + "AppleMerchantDisplayName", ""},
        {apple + "AppleSupportedNetworks", ""},
        {apple + "AppleMerchantCapabilities", ""}}},
      {"paysafe",
       R"({"applePay":{"appleMerchantIdentifier":"m","appleMerchantDisplayName":"M","appleMerchantCertificate":"c",
           "appleMerchantPrivateKey":"k","appleSupportedNetworks":[],"appleMerchantCapabilities":[]}})",
       {}},
      {"paysafe",
       R"({"applePay":{"appleMerchantIdentifier":"m","appleMerchantDisplayName":"M","appleMerchantCertificate":"c",
           "appleMerchantPrivateKey":"k","appleSupportedNetworks":["vPay","VISA"],
           "appleMerchantCapabilities":["supportsEMV","supports3ds"]}})",
       {{apple + "AppleSupportedNetworks[1]", ""}, {apple + "AppleMerchantCapabilities[1]", ""}}},
      {"worldpay",
       R"({"googlePay":{"googleMerchantId":"g"}})",
       {{google + "GoogleEnvironment", ""},
        {google + "GoogleMerchantName", ""},
        {google + "GoogleCardAuthMethods", ""},
        {google + "GoogleCardNetworks", ""},
        {google + "GoogleCardBillingAddressFormat", ""},
        {google + "GoogleCardTokenType", ""},
        {google + "GoogleCardGateway", ""},
        {google + "GoogleCardMerchantId", ""}}},
      {"worldpay",
       R"({"googlePay":{"googleMerchantId":"g","googleEnvironment":"TEST","googleMerchantName":"n",
           "googleCardAuthMethods":[],"googleCardNetworks":["JCB"],"googleCardBillingAddressFormat":"FULL",
           "googleCardTokenType":"PAYMENT_GATEWAY","googleCardGateway":"vantiv","googleCardMerchantId":"c"}})",
       {}},
      {"worldpay",
       R"({"googlePay":{"googleEnvironment":"test","googleCardAuthMethods":["PAN_ONLY","pan_only"],
           "googleCardGateway":"stripe"}})",
       {{google + "GoogleEnvironment", "GoogleEnvironment must be one of [TEST PRODUCTION]"},
        {google + "GoogleCardAuthMethods[1]",
         "GoogleCardAuthMethods[1] must be one of [PAN_ONLY CRYPTOGRAM_3DS]"},
        {google + "GoogleCardGateway", "GoogleCardGateway must be one of [example vantiv paysafe]"}}},
  };
  for (const auto& c : cases) {
    std::string payload = Patched(c.library, c.patch);
    // The full payload goes into the trace, because the patch alone does not show what was
    // validated.
    SCOPED_TRACE(c.library + " " + payload);
    ValidationResult result = Validate(c.library, payload);
    // Checked first and for each case: a broken rule that was not expected fails here even though
    // the loop below looks only at the expected ones.
    EXPECT_EQ(Locations(result), Locations(c.expected));
    for (const auto& [location, message] : c.expected) {
      // The check above does not stop the test, so the location may be absent, and at would then
      // throw. An empty message is skipped because the location has been compared already.
      if (!message.empty() && result.contains(location)) {
        EXPECT_EQ(result.at(location), message) << location;
      }
    }
  }
}

// An empty list that is given satisfies the Google Pay rules, but it does not outlast being
// written back. The same credentials therefore pass as first decoded and fail once they have gone
// through ToConnector.
TEST(CredentialRules, GooglePayRelyingOnAnEmptyListFailsAfterARoundTrip) {
  const std::string payload =
      Patched("worldpay",
              R"({"googlePay":{"googleMerchantId":"g","googleEnvironment":"TEST","googleMerchantName":"n",
          "googleCardAuthMethods":[],"googleCardNetworks":["JCB"],"googleCardBillingAddressFormat":"FULL",
          "googleCardTokenType":"DIRECT","googleCardGateway":"vantiv","googleCardMerchantId":"c"}})");
  // The starting point: the empty googleCardAuthMethods counts as given, so nothing is reported
  // before the rewrite.
  EXPECT_EQ(Validate("worldpay", payload), ValidationResult{});
  Connector connector;
  connector.Library = "worldpay";
  connector.Configuration.data = payload;
  // Decodes the payload and lets the record write itself into a new Connector, whose configuration
  // is then validated like any other payload.
  Connector rewritten = GetCredentialsStrict(connector).credentials->ToConnector();
  // Only the empty list is named. googleCardNetworks holds JCB and comes through the rewrite, as
  // do the text fields.
  EXPECT_EQ(Locations(Validate("worldpay", *rewritten.Configuration.data)),
            std::set<std::string>{"WorldpayCredentials.GooglePay.GoogleCardAuthMethods"});
}

TEST(CredentialRules, ValueListsHoldEveryCode) {
  struct Case {
    // The list is one text whose words are the codes, the form in which the rules use it.
    std::string_view list;
    size_t count;
    std::string_view first, last;
  };
  // Count, first and last code together show that a list was neither cut short nor extended by
  // accident. A code added to or taken from a list has to change its count here.
  const Case cases[] = {
      {kBraintreeCurrencies, 135, "AED", "ZWD"},
      {kCheckoutCurrencies, 159, "AED", "ZWL"},
      {kPaySafeCurrencies, 84, "ARS", "VND"},
      {kPayPalCurrencies, 25, "AUD", "USD"},
      {kCountries, 249, "AF", "ZW"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = SplitRuleWords(c.list);
    // Stops on a wrong count. The expected counts are all above zero, so front and back below have
    // an element to return.
    ASSERT_EQ(words.size(), c.count) << c.first;
    EXPECT_EQ(words.front(), c.first);
    EXPECT_EQ(words.back(), c.last);
    // A set drops repeats, so a code that stands twice gives a smaller number: 135 words with one
    // repeated would leave 134.
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), c.count) << c.first;
  }
}

TEST(CredentialRules, ValidateNeverFails) {
  // A new record has no API key set, which breaks the rule for that field.
  StripeCredentials stripe;
  // Validate reports success even for this record, so its result says nothing about the rules.
  // Callers that need the broken rules have to use ValidateRecord or ValidateFields.
  EXPECT_TRUE(stripe.Validate());
  // The same record and the same moment, now through the rule walk, which does find the missing
  // key.
  EXPECT_EQ(ValidateRecord(stripe, RuleEnvironment{}),
            (ValidationResult{{"StripeCredentials.APIKey", "APIKey is a required field"}}));
}

}  // namespace
}  // namespace loom
