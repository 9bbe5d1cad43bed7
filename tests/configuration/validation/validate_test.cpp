/*
 * Checks Validate from document text to findings, over the envelope, the spec body and the
 * connector credentials. Setup runs once before the first test; Doc and ConnectorSpec then build
 * the texts that are handed to Validate with a version. One test runs valid samples, one runs a
 * table of expected results on both the text and its parsed form, and the last passes its own
 * registry. Results are compared whole, so an extra finding fails a case as much as a missing one.
 */
#include "configuration/validation/validate.h"

#include <gtest/gtest.h>

#include <string>

#include "configuration/initialise.h"
#include "configuration/object/kind_registry.h"
#include "configuration/v1/connector/pool.h"
#include "json/base64.h"

namespace loom {
namespace {

class ValidateTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the Validate and ProcessKindRegistry calls
  // here come after Initialise. A new test gets this by using TEST_F with this fixture.
  static void SetUpTestSuite() { Initialise(); }
};

// A document of `kind` with a valid envelope; `envelope` replaces the
// metadata, version and selector members when given.
std::string Doc(const std::string& kind, const std::string& spec, const std::string& envelope = "") {
  // envelope is a list of members with no trailing comma, since the comma is added here; spec is
  // pasted in as raw JSON. A given envelope replaces all three default members, so one holding
  // only metadata gives a document with no specVersion, which the "spec version absent" case
  // relies on.
  return R"({"kind":")" + kind + R"(",)" +
         (envelope.empty() ? R"("metadata":{"name":"doc-1","projectId":"p"},"specVersion":"v1",)"
                             R"("selector":{"priority":1,"expressions":[{"key":"charge.amount.currency",)"
                             R"("operator":"Equal","conversion":"","values":["GBP"]}]},)"
                           : envelope + ",") +
         R"("spec":)" + spec + "}";
}

std::string ConnectorSpec(const std::string& library, const std::string& credentials) {
  // The configuration member holds the credentials' JSON text in base64, so the outer document
  // stays well formed whatever the credentials contain.
  return R"({"library":")" + library + R"(","configuration":")" + Base64Encode(credentials) + R"("})";
}

// A valid pool body, shared by cases whose fault lies in the envelope or the version, so that no
// finding from the body mixes with the expected ones.
const std::string kPool = R"({"restriction":"priority","connectors":[{"connectorId":"stripe-1"}]})";

TEST_F(ValidateTest, ValidSampleOfEveryKind) {
  const std::string attempt =
      R"({"poolType":"single","methodSelector":"primary","connectorLimit":0,"methodLimit":0,"cascadeDelay":0})";
  const std::string schedule =
      R"({"attemptConfig":)" + attempt +
      R"(,"timeDelay":0,"timeDelayOrigin":"initialisation","timeDelaySync":"Earliest",)"
      R"("timeSyncHour":0,"timeSyncZone":"UTC"})";
  // One valid body for each of 16 kinds. The list is written by hand and not read from the
  // registry, so a new kind is not tried here until a sample is added. Several required members
  // hold false or 0, which count as given.
  const std::pair<std::string, std::string> samples[] = {
      {"Initiator", R"({"type":"auth","initialConnector":"config","attemptConfig":)" + attempt + "}"},
      {"SchedulerSequential", R"({"schedules":{"0":)" + schedule + "}}"},
      {"SchedulerOnDemand", R"({"schedule":)" + schedule + "}"},
      {"SchedulerRefund", R"({"schedules":{"0":{"timeDelay":0}}})"},
      {"SchedulerOnTrigger", R"({"schedule":)" + schedule + "}"},
      {"Connector", ConnectorSpec("stripe", R"({"apiKey":"sk_test"})")},
      {"ConnectorPool", kPool},
      {"PolicySCA",
       R"({"requireSca":true,"shouldIdentify":false,"shouldChallengeOptional":false,"shouldAuthOnError":false})"},
      {"PolicyFraud", R"({"connectorIDs":["maxmind-1"],"checkTime":"preauth-first","checkType":"all"})"},
      {"PolicyChargeExpiry", R"({"timeout":0,"attempts":0})"},
      {"PolicyMethodUpgrade", R"({"extendExpiry":false})"},
      {"PolicyCascade", R"({"rules":[{"library":"stripe","originalResponseCode":"05","cascade":true}]})"},
      {"PolicyMethodLock", R"({"duration":1,"reason":"x"})"},
      {"PolicyMethodVerify",
       R"({"verifyMethodOnTokenization":false,"amount":100,"amountCurrency":"GBP","connectorID":"stripe-1"})"},
      {"PolicyMethodRefresh", R"({"connectorID":"Stripe-1"})"},
      {"Integration.Slack",
       R"({"accessToken":"x","teamName":"t","teamID":"T","webhook":{"url":"u","channel":"c",)"
       R"("configurationUrl":"cu"},"transactionNotifications":false})"},
  };
  // An empty result means valid; the kind is printed so that a failure names its sample.
  for (const auto& [kind, spec] : samples)
    EXPECT_EQ(Validate(Doc(kind, spec), "v1"), ValidationResult{}) << kind;
}

TEST_F(ValidateTest, Results) {
  struct Case {
    std::string name;
    std::string document;
    // The version passed to Validate, which is separate from the specVersion inside the document.
    // Its case counts: "V1" is a mismatch.
    std::string version;
    // Keyed by location: spec rules come under "Definition.Spec", credential rules under the
    // credentials record, such as "StripeCredentials", and failures to read under "json" or
    // "connector error".
    ValidationResult expected;
  };
  const std::string pool_v1 = Doc("ConnectorPool", kPool);
  // Some cases carry several faults to fix which findings stand alone. An unknown key hides the
  // bad name or restriction beside it, and an unregistered library hides the bad name and version.
  // A credential that breaks a rule is reported together with the envelope's findings. A missing
  // spec and an empty input both give "EOF". Columns count from 1: {"kind":"Connector fills 18, so
  // the bad byte is at 19, and the nesting error is at 10001, one bracket past the limit.
  const Case cases[] = {
      {"version argument", pool_v1, "v2", {{"config version", "version mismatch"}}},
      {"version argument case", pool_v1, "V1", {{"config version", "version mismatch"}}},
      {"name missing",
       Doc("ConnectorPool", kPool, R"("metadata":{},"specVersion":"v1")"),
       "v1",
       {{"Definition.MetaData.Name", "Name is a required field"}}},
      {"name case",
       Doc("ConnectorPool", kPool, R"("metadata":{"name":"Card-Pool"},"specVersion":"v1")"),
       "v1",
       {{"Definition.MetaData.Name", "Name must be a lowercase string"}}},
      {"spec version",
       Doc("ConnectorPool", kPool, R"("metadata":{"name":"a"},"specVersion":"v2")"),
       "v1",
       {{"Definition.SpecVersion", "SpecVersion must be one of [v1]"}}},
      {"spec version absent",
       Doc("ConnectorPool", kPool, R"("metadata":{"name":"a"})"),
       "v1",
       {{"Definition.SpecVersion", "SpecVersion is a required field"}}},
      {"priority",
       Doc("ConnectorPool", kPool,
           R"("metadata":{"name":"a"},"specVersion":"v1","selector":{"priority":-1})"),
       "v1",
       {{"Definition.Selector.Priority", "Priority must be 0 or greater"}}},
      {"predicate key",
       Doc("ConnectorPool", kPool,
           R"("metadata":{"name":"a"},"specVersion":"v1","selector":{"expressions":[)"
           R"({"key":"charge.labels","operator":"Exists"},{"key":"charge.label.vip","operator":"Exists"}]})"),
       "v1",
       {{"Definition.Selector.Expressions[0].Key",
         "Key: 'Definition.Selector.Expressions[0].Key' Error:Field validation for 'Key' failed on the "
         "'predicate-key' tag"}}},
      {"empty pool",
       Doc("ConnectorPool", R"({"restriction":"priority","connectors":[]})"),
       "v1",
       {{"Definition.Spec.Connectors", "Connectors must contain more than 0 items"}}},
      {"weighting",
       Doc("ConnectorPool",
           R"({"restriction":"priority","connectors":[{"connectorId":"a","weighting":1001}]})"),
       "v1",
       {{"Definition.Spec.Connectors[0].Weighting", "Weighting must be 1,000 or less"}}},
      {"unknown key in envelope",
       Doc("ConnectorPool", kPool, R"("metadata":{"name":"Bad","x":1})"),
       "v1",
       {{"json", "json: unknown field \"x\""}}},
      {"unknown key in body",
       Doc("ConnectorPool", R"({"restriction":"bad","connectors":[],"extra":true})"),
       "v1",
       {{"json", "json: unknown field \"extra\""}}},
      {"unknown kind",
       Doc("Project", "{}"),
       "v1",
       {{"json", "kind:`Project`, version:`v1` has not been implemented"}}},
      {"no spec", R"({"kind":"PolicyFraud"})", "v1", {{"json", "EOF"}}},
      {"empty input", "", "v1", {{"json", "EOF"}}},
      {"cascade rules not walked",
       Doc("PolicyCascade", R"({"rules":[{"library":"Stripe","originalResponseCode":""}]})"),
       "v1",
       {}},
      {"cascade without rules",
       Doc("PolicyCascade", R"({"rules":null})"),
       "v1",
       {{"Definition.Spec.Rules", "Rules must contain at least 1 item"}}},
      {"override list absent",
       Doc("Initiator", R"({"type":"auth","initialConnector":"none","attemptConfig":{"poolType":"single",)"
                        R"("methodSelector":"primary","cascadeDelay":0}})"),
       "v1",
       {}},
      {"override list entries",
       Doc("Initiator",
           R"({"type":"auth","initialConnector":"none","attemptConfig":{"poolType":"single",)"
           R"("methodSelector":"primary","cascadeDelay":0,"overridePoolConnectorIDs":["a","Mixed",""]}})"),
       "v1",
       {{"Definition.Spec.AttemptConfig.OverridePoolConnectorIDs[1]",
         "OverridePoolConnectorIDs[1] must be a lowercase string"},
        {"Definition.Spec.AttemptConfig.OverridePoolConnectorIDs[2]",
         "OverridePoolConnectorIDs[2] must be a lowercase string"}}},
      {"present empty list passes required",
       Doc("Connector",
           ConnectorSpec("vindicia", R"({"login":"l","password":"p","hmacKey":"h","pgpPrivateKey":"k",)"
                                     R"("connectorPool":[],"environment":"stage"})")),
       "v1",
       {}},
      {"null list fails required",
       Doc("Connector",
           ConnectorSpec("vindicia", R"({"login":"l","password":"p","hmacKey":"h","pgpPrivateKey":"k",)"
                                     R"("connectorPool":null,"environment":"stage"})")),
       "v1",
       {{"VindiciaCredentials.ConnectorPool", "ConnectorPool is a required field"}}},
      {"credential reference absent",
       Doc("Connector", ConnectorSpec("stripe", "{}")),
       "v1",
       {{"StripeCredentials.APIKey", "APIKey is a required field"}}},
      {"credential reference empty",
       Doc("Connector", ConnectorSpec("stripe", R"({"apiKey":""})")),
       "v1",
       {{"StripeCredentials.APIKey", "APIKey must be greater than 0 characters in length"}}},
      {"credentials and envelope together",
       Doc("Connector", ConnectorSpec("stripe", R"({"apiKey":""})"),
           R"("metadata":{"name":"A"},"specVersion":"v1")"),
       "v1",
       {{"StripeCredentials.APIKey", "APIKey must be greater than 0 characters in length"},
        {"Definition.MetaData.Name", "Name must be a lowercase string"}}},
      {"unknown credential key",
       Doc("Connector", ConnectorSpec("stripe", R"({"apiKey":"k","secret":1})")),
       "v1",
       {{"connector error", "json: unknown field \"secret\""}}},
      {"unregistered library",
       Doc("Connector", ConnectorSpec("Stripe", R"({"apiKey":""})"),
           R"("metadata":{"name":"BAD"},"specVersion":"v9")"),
       "v1",
       {{"connector error", "invalid library specified"}}},
      {"configuration absent",
       Doc("Connector", R"({"library":"stripe"})"),
       "v1",
       {{"connector error", "EOF"}}},
      {"configuration empty",
       Doc("Connector", R"({"library":"stripe","configuration":""})"),
       "v1",
       {{"connector error", "EOF"}}},
      {"configuration not base64",
       Doc("Connector", R"({"library":"stripe","configuration":"%%%"})"),
       "v1",
       {{"json", "illegal base64 data at input byte 0"}}},
      {"second value ignored", pool_v1 + " {\"kind\":5} trailing", "v1", {}},
      {"deep nesting",
       std::string(100000, '['),
       "v1",
       {{"json", "invalid JSON at line 1, column 10001: nesting deeper than 10000 levels"}}},
      {"invalid utf-8",
       "{\"kind\":\"Connector\xff\"}",
       "v1",
       {{"json", "invalid JSON at line 1, column 19: invalid encoding in string"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Validate(c.document, c.version), c.expected) << c.name;
    // Both forms of Validate must agree, also on text that is not valid JSON, so building the
    // document must not throw on empty or broken input; the failure has to appear as a finding.
    // The text belongs to cases, which outlives parsed.
    JsonDocument parsed(c.document);
    EXPECT_EQ(Validate(parsed, c.version), c.expected) << c.name << " (parsed once)";
  }
}

// The credentials check belongs to the connector body, not to the kind name:
// a body of another record under the kind "Connector" validates as that record.
TEST_F(ValidateTest, ConnectorKindWithAnotherBody) {
  // The extra row goes into a local registry, which is passed to Validate as its third argument;
  // the other calls leave that argument out.
  KindRegistry registry = ProcessKindRegistry();
  // at() throws unless "Connector" is already registered, while [] adds the "v9" row. Its handler
  // makes a Pool record, so the kind name and the body type differ.
  registry.kindHandlers.at("Connector")["v9"] = &NewSpec<Pool>;
  // The document reads its text in place: the text must outlive it.
  const std::string text = Doc("Connector", kPool, R"("metadata":{"name":"a"},"specVersion":"v9")");
  const JsonDocument document(text);
  // The "v1" here is the version argument and matches; the document's own specVersion "v9" selects
  // the added row.
  auto result = Validate(document, "v1", registry);
  // The specVersion rule still reports v9. No "connector error" is expected although the pool body
  // has no library or configuration, which shows that the credentials check did not run.
  EXPECT_EQ(result, (ValidationResult{{"Definition.SpecVersion", "SpecVersion must be one of [v1]"}}));
}

}  // namespace
}  // namespace loom
