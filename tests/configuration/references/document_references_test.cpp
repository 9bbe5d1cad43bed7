/*
 * Checks how references to secrets in a document are found, resolved and written. ScanReferences
 * reports misplaced or malformed references without reading a secret, and ResolveReferences puts
 * the values in and returns what to mask in later messages. ValidateDocument defers the checks on
 * referenced values, and ReplaceSecretsWithReferences goes the other way, turning stored secrets
 * into variable names. Most tests build a connector whose credentials sit as Base64 inside the
 * document, so a reference can stand for the whole payload or for a field within it.
 */
#include "configuration/references/document_references.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "configuration/initialise.h"
#include "configuration/validation/validate.h"
#include "json/base64.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

class DocumentReferencesTest : public ::testing::Test {
 protected:
  // The calls below are not handed a registry, so the process-wide one is filled once before the
  // first test.
  static void SetUpTestSuite() { Initialise(); }

  // Stands in for the process environment. It reads env_ when called, so a test sets env_ before
  // resolving, and a name that is absent gives nullopt, which differs from a variable set to
  // nothing.
  SecretLookup Lookup() const {
    return [this](const std::string& name) {
      auto found = env_.find(name);
      return found == env_.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
  }

  std::map<std::string, std::string> env_;
};

// A connector of `library` whose "configuration" member is the JSON text `configuration`.
std::string Connector(const std::string& library, const std::string& configuration,
                      const std::string& description = "cards") {
  // All three arguments are spliced in without escaping. The configuration must bring its own
  // quotes, which lets a test pass either a reference or the result of Payload.
  return R"({"kind":"Connector","metadata":{"name":"gbp","description":")" + description +
         R"("},"specVersion":"v1","selector":{"priority":1},"spec":{"library":")" + library +
         R"(","configuration":)" + configuration + "}}";
}

// The credentials as a quoted JSON string. Base64 has no characters that JSON must escape, so the
// quotes are enough.
std::string Payload(const std::string& credentials) {
  std::string out(1, '"');
  out.append(Base64Encode(credentials)).push_back('"');
  return out;
}

// One payload with each case: a variable, a file, two plain values and, in a nested object, an
// escape. The escape "$${literal" is not a reference and resolves to the text "${literal".
const std::string kWorldpay =
    R"({"username":"${env:LOOM_SECRET_USER}","password":"${file:secrets/pw.txt}","merchantID":"M1",)"
    R"("environment":"sandbox","applePay":{"appleMerchantPrivateKey":"$${literal"}})";

TEST_F(DocumentReferencesTest, ScanFindsReferencesWhereSecretsGoAndRefusesThemElsewhere) {
  // Problems refuse the document, while notes only say which checks wait until a reference is
  // resolved. One document can give both: a reference in the description is refused while the one
  // for the whole payload is noted. A text such as "${x}" outside the credentials is neither.
  struct Case {
    const char* name;
    std::string document;
    bool require;
    ValidationResult problems;
    ValidationResult notes;
  } cases[] = {
      {"whole payload",
       Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")"),
       false,
       {},
       {{"Definition.Spec.Configuration", "checked when ${env:LOOM_SECRET_STRIPE} is resolved"}}},
      {"secure fields, nested too",
       Connector("worldpay", Payload(kWorldpay)),
       false,
       {},
       {{"WorldpayCredentials.password", "checked when ${file:secrets/pw.txt} is resolved"},
        {"WorldpayCredentials.username", "checked when ${env:LOOM_SECRET_USER} is resolved"}}},
      {"a field not declared secure",
       Connector("worldpay",
                 Payload(R"({"username":"u","password":"p","merchantID":"${env:LOOM_SECRET_M}"})")),
       false,
       {{"WorldpayCredentials.merchantID",
         "a reference to a secret may stand only for a connector's configuration or a secure field of its "
         "credentials"}},
       {}},
      {"metadata",
       Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")", "${file:x}"),
       false,
       {{"Definition.metadata.description",
         "a reference to a secret may stand only for a connector's configuration or a secure field of its "
         "credentials"}},
       {{"Definition.Spec.Configuration", "checked when ${env:LOOM_SECRET_STRIPE} is resolved"}}},
      {"another kind's secure field",
       R"({"kind":"Integration","spec":{"slack":{"accessToken":"${env:LOOM_SECRET_SLACK}"}}})",
       false,
       {{"Definition.spec.slack.accessToken",
         "a reference to a secret may stand only for a connector's configuration or a secure field of its "
         "credentials"}},
       {}},
      {"a plain text that merely starts with ${",
       Connector("stripe", Payload(R"({"apiKey":"k"})"), "${x}"),
       false,
       {},
       {}},
      {"rules of names and paths",
       Connector("checkout", Payload(R"({"publicKey":"${env:PATH}","secretKey":"${file:../k}"})")),
       false,
       {{"CheckoutCredentials.publicKey",
         "a reference names a variable LOOM_SECRET_ followed by letters, digits or underscores, not "
         "\"PATH\""},
        {"CheckoutCredentials.secretKey", "file path \"../k\" leads outside the folder \"configs\""}},
       {}},
      {"literals refused when references are required",
       Connector("checkout", Payload(R"({"publicKey":"pk_live","secretKey":"${env:LOOM_SECRET_K}"})")),
       true,
       {{"CheckoutCredentials.publicKey", "holds a literal secret where a reference is required"}},
       {{"CheckoutCredentials.secretKey", "checked when ${env:LOOM_SECRET_K} is resolved"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no folder selected, the document's own folder "configs" is the limit, so "../k" leads
    // outside it. The last argument makes a literal in a secure field a problem too.
    DocumentReferences found = ScanReferences(c.document, FoldersOf("configs/gbp.json", ""), c.require);
    EXPECT_EQ(found.problems, c.problems);
    EXPECT_EQ(found.notes, c.notes);
  }
}

TEST_F(DocumentReferencesTest, ResolvingReplacesOnlyTheReferencedValues) {
  test::TempDir dir;
  dir.Write("secrets/pw.txt", "pw-MARK-2\n");
  // The quote inside the user name checks that a value is escaped when it is put into the JSON of
  // the payload.
  env_ = {{"LOOM_SECRET_USER", "user-\"MARK-1"}, {"LOOM_SECRET_STRIPE", R"({"apiKey":"sk-MARK-3"})"}};
  const ReferenceFolders folders{dir.path().string(), dir.path().string()};

  ResolvedDocument fields = ResolveReferences(Connector("worldpay", Payload(kWorldpay)), folders, Lookup());
  EXPECT_TRUE(fields.failures.empty());
  // The payload expected after decoding: the quote is escaped, the line end of the password file
  // is gone, the escape has lost one dollar, and the other fields keep their text and order.
  const std::string sent = R"({"username":"user-\"MARK-1","password":"pw-MARK-2","merchantID":"M1",)"
                           R"("environment":"sandbox","applePay":{"appleMerchantPrivateKey":"${literal"}})";
  EXPECT_EQ(fields.text, Connector("worldpay", Payload(sent)));
  // Secrets are masked in three forms here: the raw user name without JSON escapes, the password,
  // and the Base64 text of the whole payload.
  EXPECT_EQ(MaskSecretValues("refused: user-\"MARK-1 pw-MARK-2 " + Base64Encode(sent), fields.secrets),
            "refused: (secret) (secret) (secret)");

  ResolvedDocument whole =
      ResolveReferences(Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")"), folders, Lookup());
  EXPECT_TRUE(whole.failures.empty());
  // The variable holds plain JSON, and resolving encodes it as Base64 where the reference stood.
  EXPECT_EQ(whole.text, Connector("stripe", Payload(R"({"apiKey":"sk-MARK-3"})")));
  // The key is only a field inside the secret, yet it is masked on its own, since a message may
  // quote it without the JSON around it.
  EXPECT_EQ(MaskSecretValues("bad key sk-MARK-3", whole.secrets), "bad key (secret)");

  // A document without references is sent as it is.
  const std::string plain = Connector("stripe", Payload(R"({"apiKey":"sk"})"));
  EXPECT_EQ(ResolveReferences(plain, folders, Lookup()).text, plain);
}

TEST_F(DocumentReferencesTest, ResolvingListsEveryFailureAndNoValue) {
  test::TempDir dir;
  // The password file is never written, so its reference fails while the user name resolves. The
  // second variable is set, but not to a JSON object.
  env_ = {{"LOOM_SECRET_USER", "user-MARK-1"}, {"LOOM_SECRET_STRIPE", "not-json-MARK-3"}};
  const ReferenceFolders folders{dir.path().string(), dir.path().string()};
  ResolvedDocument fields = ResolveReferences(Connector("worldpay", Payload(kWorldpay)), folders, Lookup());
  ASSERT_EQ(fields.failures.size(), 1u);
  // Failures name the field by its path in the document, where the scan above uses the name of the
  // credential record.
  EXPECT_EQ(fields.failures[0].field, "spec.configuration.password");
  EXPECT_EQ(fields.failures[0].reference, "${file:secrets/pw.txt}");
  EXPECT_EQ(fields.failures[0].reason,
            "open " + dir.path().string() + "/secrets/pw.txt: no such file or directory");
  // One failure leaves the text empty, so a document with only some of its secrets filled in
  // cannot be sent on.
  EXPECT_EQ(fields.text, "");

  ResolvedDocument whole =
      ResolveReferences(Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")"), folders, Lookup());
  ASSERT_EQ(whole.failures.size(), 1u);
  EXPECT_EQ(whole.failures[0].field, "spec.configuration");
  // The reason says what is wrong with the secret without quoting its value.
  EXPECT_EQ(whole.failures[0].reason, "the secret does not hold a JSON object");
}

TEST_F(DocumentReferencesTest, ValidationLeavesReferencedValuesToTheResolution) {
  // clientSUN must be numeric: a reference cannot pass that rule, and is not held to it.
  const std::string bottomline = Connector(
      "bottomline",
      Payload(R"({"username":"u","password":"p","clientID":"c","clientSUN":"${env:LOOM_SECRET_SUN}",)"
              R"("paymentPlanID":"pp","environment":"sandbox"})"));
  const std::string whole = Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")");
  for (const std::string& text : {bottomline, whole}) {
    const JsonDocument document(text);
    // The defaulted third argument leaves references recognised, so each document gives one note
    // and no problem. With enabled set to false, further below, the same reference is judged as
    // ordinary text and fails the numeric rule.
    ValidationFindings findings = ValidateDocument(document, "v1", {});
    EXPECT_EQ(findings.problems, ValidationResult{}) << text;
    EXPECT_EQ(findings.notes.size(), 1u);
  }
  // Once references are resolved, every value is held to its rules.
  EXPECT_EQ(
      ValidateDocument(JsonDocument(bottomline), "v1", {.enabled = false}).problems,
      (ValidationResult{{"BottomlineCredentials.ClientSUN", "ClientSUN must be a valid numeric value"}}));
}

// Only a document that validation finds a "${" in, in its text or hidden in
// its connector's Base64 payload, is looked at again when references are
// resolved; the others are sent as validated.
TEST_F(DocumentReferencesTest, ValidationTellsWhichDocumentsMayHoldReferences) {
  // The flag errs towards true, since it looks only for "${". An escape counts, as resolving still
  // has to remove its extra dollar, and so does "costs ${x}" in a description although it is no
  // reference.
  const struct {
    const char* name;
    std::string document;
    bool may_hold;
  } cases[] = {
      {"literal payload",
       Connector("worldpay", Payload(R"({"username":"u","password":"p","merchantID":"M1"})")), false},
      {"reference in the payload", Connector("worldpay", Payload(kWorldpay)), true},
      {"escape alone in the payload",
       Connector("worldpay", Payload(R"({"username":"$${u","password":"p","merchantID":"M1"})")), true},
      {"whole payload", Connector("stripe", R"("${env:LOOM_SECRET_STRIPE}")"), true},
      {"in the text only", Connector("stripe", Payload(R"({"apiKey":"k"})"), "costs ${x}"), true},
      {"not a connector",
       R"({"kind":"PolicyChargeExpiry","metadata":{"name":"p"},"specVersion":"v1","selector":{"priority":1},)"
       R"("spec":{"attempts":2,"timeout":60000000000}})",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateDocument(JsonDocument(c.document), "v1", {}).may_hold_references, c.may_hold) << c.name;
  }
}

TEST_F(DocumentReferencesTest, BackupReplacesEverySecretValueByAVariable) {
  // The name joins kind, document name and field path in capitals, with characters such as "-" and
  // "." turned into underscores: "stripe-gbp.2" becomes STRIPE_GBP_2.
  EXPECT_EQ(BackupVariableName("Connector", "stripe-gbp.2", "applePay.appleMerchantPrivateKey"),
            "LOOM_SECRET_CONNECTOR_STRIPE_GBP_2_APPLEPAY_APPLEMERCHANTPRIVATEKEY");
  // Only filled secure fields are replaced. merchantID is not secure and keeps its value, and the
  // empty cardinalApiKey stays empty and gets no variable.
  const std::string stored = Connector(
      "worldpay",
      Payload(R"({"username":"u-MARK","password":"p-MARK","merchantID":"M1","cardinalApiKey":""})"));
  ReferencedDocument referenced = ReplaceSecretsWithReferences(stored, "Connector", "gbp");
  EXPECT_EQ(referenced.text,
            Connector("worldpay", Payload(R"({"username":"${env:LOOM_SECRET_CONNECTOR_GBP_USERNAME}",)"
                                          R"("password":"${env:LOOM_SECRET_CONNECTOR_GBP_PASSWORD}",)"
                                          R"("merchantID":"M1","cardinalApiKey":""})")));
  // The result lists variable names and no values, in the order of their fields in the payload.
  EXPECT_EQ(referenced.variables, (std::vector<std::string>{"LOOM_SECRET_CONNECTOR_GBP_USERNAME",
                                                            "LOOM_SECRET_CONNECTOR_GBP_PASSWORD"}));
}

}  // namespace
}  // namespace loom
