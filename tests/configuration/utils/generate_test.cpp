/*
 * Compares every generated template with an expected document assembled from a table in this file.
 * The table holds what differs between templates, the kind and the body, while one function adds
 * the envelope they share. Further tests send each document through validation and cleaning, pin
 * the indented layout on one small example, and cover refused names and versions. The suite's
 * fixture calls `Initialise` once, before any of its tests runs.
 */
#include "configuration/utils/generate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "configuration/initialise.h"
#include "configuration/utils/clean.h"
#include "configuration/utils/templates.h"
#include "configuration/utils/validate.h"
#include "json/base64.h"

namespace loom {
namespace {

// A row takes one of two forms. With `body` set, that text is the whole spec and the last two
// members stay null; with `body` null, `library` and `payload` must both be set, because
// `ExpectedDocument` then builds the spec from them.
struct TemplateCase {
  const char* name;
  const char* kind;
  // The compact body; for connectors the library and the payload it carries.
  const char* body;
  const char* library = nullptr;
  const char* payload = nullptr;
};

// Shared by the on-demand and sequential bodies, so a change to the default schedule is made in
// one place. The comparison is textual, which makes the order of the fields part of the
// expectation.
const char kSchedule[] =
    R"({"attemptConfig":{"poolType":"single","methodSelector":"primary","connectorLimit":0,"methodLimit":0,)"
    R"("cascadeDelay":0,"overridePoolConnectorIDs":null},"timeDelay":0,"timeDelayOrigin":"initialisation",)"
    R"("timeDelaySync":"Earliest","timeSyncHour":0,"timeSyncZone":"UTC"})";

// These two strings must be defined before `kCases`, which stores their `c_str()` pointers.
// Objects in one file are initialised in order of definition, so the text exists by the time the
// table reads it, and being const it keeps its buffer until the program ends.
const std::string kOnDemand = std::string(R"({"schedule":)") + kSchedule + "}";
// A sequential body holds a map from a text key to a schedule, here with the single entry `"0"`,
// whereas the on-demand body holds one schedule directly.
const std::string kSequential = std::string(R"({"schedules":{"0":)") + kSchedule + "}}";

// A new template needs a row here as well, since the test compares the number of rows with the
// template table. Payloads are kept as plain JSON so that they can be read and edited; the
// encoding is applied later. Field order and the choice between null and an empty list both
// matter, as in `overridePoolConnectorIDs`, which is null in the schedules but `[]` for the
// initiator.
const TemplateCase kCases[] = {
    {"con_authorize", "Connector", nullptr, "authorize",
     R"({"apiLoginId":"change-me","transactionKey":"change-me","environment":"sandbox"})"},
    {"con_brainTree", "Connector", nullptr, "braintree",
     R"({"publicKey":"change-me","privateKey":"change-me","merchantID":"change-me",)"
     R"("merchantAccountID":"change-me","currency":"USD","environment":"sandbox"})"},
    {"con_payLoom", "Connector", nullptr, "payloom", "{}"},
    {"con_cyberSource", "Connector", nullptr, "cybersource",
     R"({"merchantID":"change-me","transactionKey":"change-me","environment":"test"})"},
    {"con_maxMind", "Connector", nullptr, "maxmind",
     R"({"accountID":"change-me","licenceKey":"change-me","serviceType":0})"},
    {"con_payPalExpressCheckout", "Connector", nullptr, "paypal-expresscheckout",
     R"({"apiUsername":"change-me","apiPassword":"change-me","apiSignature":"change-me",)"
     R"("supportedCurrencies":["USD"],"environment":"sandbox"})"},
    {"con_payPalWPP", "Connector", nullptr, "paypal-websitepaymentspro",
     R"({"apiUsername":"change-me","apiPassword":"change-me","apiSignature":"change-me",)"
     R"("supportedCurrencies":["USD"],"cardinalProcessorID":"change-me","cardinalMerchantID":"change-me",)"
     R"("cardinalTransactionPw":"change-me","cardinalTransactionURL":"change-me",)"
     R"("cardinalAPIIdentifier":"change-me","cardinalAPIKey":"change-me","cardinalOrgUnitID":"change-me",)"
     R"("environment":"sandbox"})"},
    {"con_paysafe", "Connector", nullptr, "paysafe",
     R"({"acquirer":"change-me","accountID":"change-me","apiUsername":"change-me","apiPassword":"change-me",)"
     R"("environment":"MOCK","country":"","currency":"USD","useVault":false,"singleUseTokenPassword":"",)"
     R"("singleUseTokenUsername":""})"},
    {"con_qualPay", "Connector", nullptr, "qualpay",
     R"({"apiKey":"change-me","merchantID":1,"environment":"test"})"},
    {"con_sandbox", "Connector", nullptr, "sandbox", R"({"mode":"dynamic","transactionIDPrefix":""})"},
    {"con_stripe", "Connector", nullptr, "stripe", R"({"apiKey":"change-me"})"},
    {"con_vindicia", "Connector", nullptr, "vindicia",
     R"({"login":"change-me","password":"change-me","hmacKey":"change-me","pgpPrivateKey":"change-me",)"
     R"("directRefund":false,"connectorPool":[{"connectorID":"","divisionNumber":"","weight":0}],)"
     R"("environment":"development"})"},
    {"con_worldPay", "Connector", nullptr, "worldpay",
     R"({"username":"change-me","password":"change-me","merchantID":"change-me","reportGroup":"change-me",)"
     R"("environment":"sandbox","cardinalApiIdentifier":"change-me","cardinalApiKey":"change-me",)"
     R"("cardinalOrgUnitId":"change-me","googlePayPageId":"change-me","googlePay":{)"
     R"("googleMerchantId":"change-me","googleEnvironment":"TEST","googleMerchantName":"change-me",)"
     R"("googleAcceptCard":true,"googleCardAuthMethods":["PAN_ONLY","CRYPTOGRAM_3DS"],)"
     R"("googleCardNetworks":["AMEX","DISCOVER","MASTERCARD","VISA"],"googleCardAllowPrepaid":true,)"
     R"("googleCardAllowCredit":true,"googleCardBillingAddressFormat":"MIN",)"
     R"("googleCardTokenType":"PAYMENT_GATEWAY","googleCardGateway":"vantiv",)"
     R"("googleCardMerchantId":"change-me"},"applePay":{"appleMerchantIdentifier":"change-me",)"
     R"("appleMerchantDisplayName":"change-me","appleMerchantCertificate":"change-me",)"
     R"("appleMerchantPrivateKey":"change-me","appleSupportedNetworks":["amex"],)"
     R"("appleMerchantCapabilities":["supports3DS"]}})"},
    {"con_pool", "ConnectorPool",
     R"({"restriction":"unrestricted","connectors":[{"connectorId":"change-me","priority":0,"weighting":0,)"
     R"("uses":0}]})"},
    {"int_slack", "Integration.Slack",
     R"({"accessToken":"change-me","scopes":null,"teamName":"change-me","teamID":"change-me","webhook":)"
     R"({"url":"change-me","channel":"change-me","configurationUrl":"change-me"},)"
     R"("transactionNotifications":false})"},
    {"pol_cascade", "PolicyCascade",
     R"({"rules":[{"library":"change-me","originalResponseCode":"change-me","cascade":null}]})"},
    {"pol_chargeExpiry", "PolicyChargeExpiry", R"({"timeout":0,"attempts":0})"},
    {"pol_fraud", "PolicyFraud",
     R"({"connectorIDs":["change-me"],"checkTime":"preauth-first","checkType":"all"})"},
    {"pol_methodLock", "PolicyMethodLock", R"({"duration":1,"reason":"change-me"})"},
    {"pol_methodUpgrade", "PolicyMethodUpgrade", R"({"extendExpiry":false})"},
    {"pol_methodVerify", "PolicyMethodVerify",
     R"({"verifyMethodOnTokenization":false,"amount":100,"amountCurrency":"GBP","connectorID":"change-me"})"},
    {"pol_sca", "PolicySCA",
     R"({"requireSca":false,"shouldIdentify":false,"shouldChallengeOptional":false,)"
     R"("shouldByPassChallenge":"cascade","shouldAuthOnError":false})"},
    {"sch_initiator", "Initiator",
     R"({"type":"auth","initialConnector":"config","attemptConfig":{"poolType":"cascade",)"
     R"("methodSelector":"primary","connectorLimit":0,"methodLimit":0,"cascadeDelay":0,)"
     R"("overridePoolConnectorIDs":[]}})"},
    {"sch_onDemand", "SchedulerOnDemand", kOnDemand.c_str()},
    {"sch_refund", "SchedulerRefund", R"({"schedules":{"0":{"timeDelay":0}}})"},
    {"sch_sequential", "SchedulerSequential", kSequential.c_str()},
};

// Joins the envelope and the body by plain concatenation, without using the JSON writer, so a
// fault in the writer can't appear on both sides of the comparison. Nothing is escaped here, so
// the names and bodies in the table must already be valid JSON text.
std::string ExpectedDocument(const TemplateCase& c) {
  // For `con_payLoom` the body is null and the payload is `{}`, which encodes to `e30=`, so the
  // spec becomes `{"library":"payloom","configuration":"e30="}`. For `pol_methodLock` the body is
  // used as it stands.
  std::string body = c.body != nullptr ? c.body
                                       : std::string(R"({"library":")") + c.library +
                                             R"(","configuration":")" + Base64Encode(c.payload) + "\"}";
  // Metadata, version and selector are the same for every template; only the kind and the spec
  // vary. The selector shown here has the priority of 50 that the last test reads from
  // `buildSelector`.
  return std::string(R"({"kind":")") + c.kind +
         R"(","metadata":{"projectId":"change-me","name":"change-me","displayName":"","description":"",)"
         R"("annotations":null,"labels":null,"disabled":false},"specVersion":"v1","selector":{"priority":50,)"
         R"("expressions":[{"key":"charge.amount.currency","operator":"Equal","conversion":"","values":["GBP"]}]},)"
         R"("spec":)" +
         body + "}";
}

class GenerateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }
};

TEST_F(GenerateTest, EveryTemplateWritesItsSampleDocument) {
  // An assertion rather than an expectation, so a template without a row stops the test at once.
  // The loop visits only the rows listed above and would otherwise pass without it.
  ASSERT_EQ(std::size(kCases), Templates().size());
  for (const auto& c : kCases) {
    std::ostringstream report;
    // Asks for the compact layout because `ExpectedDocument` contains no line breaks or
    // indentation.
    auto document = Generate(c.name, "v1", false, report);
    ASSERT_TRUE(document) << c.name << ": " << document.error().message << " " << report.str();
    EXPECT_EQ(*document, ExpectedDocument(c)) << c.name;
    // Success has to leave the report empty as well; anything written there fails the case even if
    // the document matches.
    EXPECT_EQ(report.str(), "") << c.name;
  }
}

// Generated documents validate and are already in the written form that
// cleaning produces, in either layout.
TEST_F(GenerateTest, GeneratedDocumentsValidateAndAreClean) {
  // Goes through the template table itself instead of `kCases`, in two layouts each: 26 rows give
  // 52 documents.
  for (const TemplateRow& row : TemplateRows()) {
    for (bool pretty : {true, false}) {
      // Uses the call without a report stream, so this test looks at the returned document alone.
      auto document = Generate(row.Template, "v1", pretty);
      ASSERT_TRUE(document) << row.Template;
      EXPECT_TRUE(Validate(*document, "v1").empty()) << row.Template;
      // The layout passed to `Clean` must match the one used to generate. Otherwise the output
      // could differ in spacing alone, and `modified` would no longer speak for the content.
      auto cleaned = Clean(*document, "v1", pretty);
      ASSERT_TRUE(cleaned) << row.Template << ": " << cleaned.error().message;
      EXPECT_FALSE(cleaned->modified) << row.Template;
      // Feeds the cleaned text back in: the second pass has to report no change and return the
      // same text, which shows that the written form is stable.
      auto again = Clean(cleaned->output, "v1", pretty);
      ASSERT_TRUE(again);
      EXPECT_FALSE(again->modified) << row.Template;
      EXPECT_EQ(again->output, cleaned->output) << row.Template;
    }
  }
}

TEST_F(GenerateTest, PrettyFormIndentsByFourSpaces) {
  // The refund body is short yet nests maps three levels deep below the root, so the innermost
  // line carries 4 * 4 = 16 spaces. The selector adds arrays, whose items are indented one step
  // further than the bracket. Empty strings and nulls stay on the line of their key, and no line
  // feed follows the closing brace.
  auto document = Generate("sch_refund", "v1", true);
  ASSERT_TRUE(document);
  EXPECT_EQ(*document,
            "{\n"
            "    \"kind\": \"SchedulerRefund\",\n"
            "    \"metadata\": {\n"
            "        \"projectId\": \"change-me\",\n"
            "        \"name\": \"change-me\",\n"
            "        \"displayName\": \"\",\n"
            "        \"description\": \"\",\n"
            "        \"annotations\": null,\n"
            "        \"labels\": null,\n"
            "        \"disabled\": false\n"
            "    },\n"
            "    \"specVersion\": \"v1\",\n"
            "    \"selector\": {\n"
            "        \"priority\": 50,\n"
            "        \"expressions\": [\n"
            "            {\n"
            "                \"key\": \"charge.amount.currency\",\n"
            "                \"operator\": \"Equal\",\n"
            "                \"conversion\": \"\",\n"
            "                \"values\": [\n"
            "                    \"GBP\"\n"
            "                ]\n"
            "            }\n"
            "        ]\n"
            "    },\n"
            "    \"spec\": {\n"
            "        \"schedules\": {\n"
            "            \"0\": {\n"
            "                \"timeDelay\": 0\n"
            "            }\n"
            "        }\n"
            "    }\n"
            "}");
}

TEST_F(GenerateTest, RefusesUnknownTemplatesAndVersions) {
  // Each row changes one argument of a call that would otherwise succeed. `con_Stripe` differs
  // from a known name only in case, and the empty version shows that no default is filled in.
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"con_Stripe", "v1"}, "invalid config to generate"},
      {{"", "v1"}, "invalid config to generate"},
      {{"con_stripe", "v2"}, "version mismatch"},
      {{"con_stripe", ""}, "version mismatch"},
  };
  for (const auto& [input, message] : cases) {
    auto document = Generate(input.first, input.second, true);
    // Must stop here on an unexpected success, because the next line reads the error, which exists
    // only on failure.
    ASSERT_FALSE(document) << input.first;
    EXPECT_EQ(document.error().message, message);
  }
}

TEST(Templates, TableHasTheTwentySixRows) {
  EXPECT_EQ(TemplateRows().size(), 26u);
  EXPECT_EQ(Templates().size(), 26u);
  // The key keeps its inner capital, and `at` throws if the name is absent, so a renamed template
  // fails here too.
  EXPECT_EQ(Templates().at("con_payLoom"), "Connector: PayLoom (fraud)");
  EXPECT_EQ(Templates().at("sch_onDemand"), "Schedule: OnDemand");
  // `count` can ask for a missing name without throwing, which makes it fit for checking absence.
  EXPECT_EQ(Templates().count("pol_methodRefresh"), 0u);
  Selector selector = buildSelector();
  EXPECT_EQ(selector.Priority, 50);
}

}  // namespace
}  // namespace loom
