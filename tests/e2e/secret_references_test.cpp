// References to secrets in connectors, run as a user would: offline with
// validate, and against loom-emulator on a free loopback port. Every secret
// holds a marker that no other text contains, so that one found in an
// output or a file is a leak.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/base64.h"
#include "online_fixture.h"
#include "support/loopback_listener.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

// The marker has no character that JSON escapes, so it can be pasted into the raw string literals
// below and reads the same in a document, a diff or an error.
const std::string kMarker = "MARK-5e7a";

// A connector named `name` of `library` whose "configuration" member is the JSON text `configuration`.
std::string Connector(const std::string& name, const std::string& library, const std::string& configuration) {
  // The configuration goes in as it is, so the caller passes a complete JSON value with its
  // quotes: either a quoted reference or the result of Payload. Nothing is escaped, so name and
  // library must be plain text. The closing newline is part of the document and counts when stored
  // documents are compared.
  return R"({"kind":"Connector","metadata":{"name":")" + name +
         R"("},"specVersion":"v1","selector":{"priority":1},"spec":{"library":")" + library +
         R"(","configuration":)" + configuration + "}}\n";
}

// The JSON string of the payload `credentials`.
std::string Payload(const std::string& credentials) {
  // Base64 has no character that JSON escapes, so adding quotes is enough. A reference inside the
  // credentials is encoded along with them and can be seen only after the payload is decoded.
  std::string out(1, '"');
  out.append(Base64Encode(credentials)).push_back('"');
  return out;
}

// Each key may be a literal or a reference. The order of the members matters, because tests
// compare the encoded payload as text: the same values in another order would give a different
// string.
std::string CheckoutCredentials(const std::string& public_key, const std::string& secret_key) {
  return R"({"publicKey":")" + public_key + R"(","secretKey":")" + secret_key +
         R"(","currency":"GBP","environment":"sandbox"})";
}

// A record for StartEmulator, for tests that need a connector on the platform before the first
// command runs.
StoredConfiguration Stored(const std::string& id, const std::string& document) {
  return {.Kind = "Connector", .ID = id, .Description = "", .Disabled = false, .Document = document};
}

// The first line of the error. One indented line follows for each reference that failed, giving
// the document, the place in it, the reference and the reason.
const std::string kResolveFailed =
    "Error: the references to secrets could not be resolved; nothing has been sent to the platform:";

// Documents and secret files go to docs_, apart from the working and home directories. The inputs
// hold the marker by design, and ExpectNothingShown searches those two directories, so an input
// written there would be reported as a leak.
class SecretReferencesTest : public OnlineTest {
 protected:
  // Returns the full path, which the commands repeat in their status lines and errors, so that
  // expected texts can be built from it.
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }
  std::string Dir() const { return docs_.path().string(); }

  // Fails the test when the marker is in `text`.
  static void ExpectNoMarker(const std::string& text, const std::string& where) {
    EXPECT_EQ(text.find(kMarker), std::string::npos) << "a secret in " << where << ":\n" << text;
  }

  // Fails the test when an output of `result`, or a file of the working or home directory, holds the marker.
  void ExpectNothingShown(const ProcessResult& result) const {
    ExpectNoMarker(result.out, "standard output");
    ExpectNoMarker(result.err, "standard error");
    for (const TempDir* dir : {&work_, &home_}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir->path())) {
        // Directories are listed too but have no content to read; the recursion visits their
        // files.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        ExpectNoMarker(content.str(), entry.path().string());
      }
    }
  }

  // Asks the emulator directly instead of running a command, so the result is what apply really
  // sent. When the call fails, the failure is recorded and an empty string returned, so the
  // caller's comparison fails as well instead of reading a missing value.
  std::string StoredDocument(const std::string& id) const {
    Expected<std::string> document = Service()->ConfigurationGet("Connector", id);
    EXPECT_TRUE(document) << document.error().message;
    return document ? *document : "";
  }

  TempDir docs_;
};

// Document a takes its whole configuration from a variable and b from a file; c has one reference
// of each form inside its encoded credentials. The same three documents then go through validate,
// apply and diff, and each step relies on what the one before it left on the emulator.
TEST_F(SecretReferencesTest, ApplyResolvesBothFormsInBothPlacesAndDiffMasksTheValues) {
  const std::string stripe_env = R"({"apiKey":"sk-env-)" + kMarker + R"("})";
  const std::string stripe_file = R"({"apiKey":"sk-file-)" + kMarker + R"("})";
  env_["LOOM_SECRET_STRIPE"] = stripe_env;
  env_["LOOM_SECRET_PK"] = "pk-" + kMarker;
  // Both secret files end in a newline that the values expected on the platform lack: a final
  // newline is not part of the secret. They lie in a subfolder, and the status lines expected for
  // the folder name only a, b and c.
  Write("secrets/stripe.json", stripe_file + "\n");
  Write("secrets/sk.txt", "sk-" + kMarker + "\n");
  const std::string a = Write("a.json", Connector("a", "stripe", R"("${env:LOOM_SECRET_STRIPE}")"));
  const std::string b = Write("b.json", Connector("b", "stripe", R"("${file:secrets/stripe.json}")"));
  const std::string c = Write(
      "c.json", Connector("c", "checkout",
                          Payload(CheckoutCredentials("${env:LOOM_SECRET_PK}", "${file:secrets/sk.txt}"))));
  StartEmulator();

  // The status lines are on standard error; validate, apply and diff share them.
  const std::string validating =
      "Validating:\n" + kOk + a + "\n" +
      "\t\tnote: Definition.Spec.Configuration - checked when ${env:LOOM_SECRET_STRIPE} is resolved\n" + kOk +
      b + "\n" +
      "\t\tnote: Definition.Spec.Configuration - checked when ${file:secrets/stripe.json} is resolved\n" +
      kOk + c + "\n" +
      "\t\tnote: CheckoutCredentials.publicKey - checked when ${env:LOOM_SECRET_PK} is resolved\n" +
      "\t\tnote: CheckoutCredentials.secretKey - checked when ${file:secrets/sk.txt} is resolved\n";
  // The variables are set and the files exist, yet the notes still say "checked when": without
  // --resolve, validate does not read the values.
  ProcessResult validated = LoomAs({"validate", "-d", Dir()});
  EXPECT_EQ(validated.out, "");
  EXPECT_EQ(validated.err, validating);
  EXPECT_EQ(validated.status, 0);

  ProcessResult applied = Loom({"apply", "-d", Dir()});
  EXPECT_EQ(applied.err, validating + "Applying configs:\n" + kApplied + a + "\n" + kApplied + b + "\n" +
                             kApplied + c + "\n");
  EXPECT_EQ(applied.status, 0);
  ExpectNothingShown(applied);
  // The platform holds the documents as written, with only the values read in place of the references.
  EXPECT_EQ(StoredDocument("a"), Connector("a", "stripe", Payload(stripe_env)));
  // The file holds plain JSON, while the platform gets it encoded, as if the document had carried
  // the payload itself.
  EXPECT_EQ(StoredDocument("b"), Connector("b", "stripe", Payload(stripe_file)));
  EXPECT_EQ(StoredDocument("c"),
            Connector("c", "checkout", Payload(CheckoutCredentials("pk-" + kMarker, "sk-" + kMarker))));

  // Diff resolves the references again and compares the values, so documents that still hold
  // references count as unchanged against the stored payloads.
  ProcessResult same = Loom({"diff", "-d", Dir()});
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(same.err, validating + "Comparing with stored configs:\n" + kUnchanged + a + "\n" + kUnchanged +
                          b + "\n" + kUnchanged + c + "\n");
  EXPECT_EQ(same.status, 0);

  // Only the public key changes, so the secret key next to it must show as unchanged.
  env_["LOOM_SECRET_PK"] = "pk-new-" + kMarker;
  ProcessResult changed = Loom({"diff", "-f", c});
  // The values are masked on both sides, and the new side says whether each one changed. The hunk
  // covers 7 lines: three of context, the changed publicKey, and three more of context, the first
  // being the masked secretKey.
  EXPECT_EQ(changed.out, "--- Connector/c\n+++ " + c +
                             "\n"
                             "@@ -17,7 +17,7 @@\n"
                             "   \"spec\": {\n"
                             "     \"library\": \"checkout\",\n"
                             "     \"configuration\": {\n"
                             "-      \"publicKey\": \"(secret)\",\n"
                             "+      \"publicKey\": \"(secret: changed)\",\n"
                             "       \"secretKey\": \"(secret: unchanged)\",\n"
                             "       \"currency\": \"GBP\",\n"
                             "       \"environment\": \"sandbox\"\n");
  // Status 1 means that differences were found, apart from 0 for none and 255 for an error.
  EXPECT_EQ(changed.status, 1);
  ExpectNothingShown(changed);
}

// Five documents fail for five different reasons, and one run must report them all. Stopping at
// the first would make the user fix and rerun once per secret.
TEST_F(SecretReferencesTest, AnyReferenceThatCannotBeResolvedStopsEverythingBeforeTheFirstCall) {
  // Set but empty is reported differently from not set, which LOOM_SECRET_MISSING covers.
  env_["LOOM_SECRET_EMPTY"] = "";
  env_["LOOM_SECRET_KEY"] = "pk-" + kMarker;
  // Opens like an object but is not JSON. The marker in it lets the scan catch an error text that
  // quotes the value.
  env_["LOOM_SECRET_NOT_JSON"] = "{" + kMarker;
  const std::string a = Write("a.json", Connector("a", "stripe", R"("${env:LOOM_SECRET_MISSING}")"));
  // The public key resolves and sk.txt is never written, so the errors name only secretKey for
  // this document.
  const std::string b = Write(
      "b.json",
      Connector("b", "checkout", Payload(CheckoutCredentials("${env:LOOM_SECRET_KEY}", "${file:sk.txt}"))));
  const std::string c = Write(
      "c.json", Connector("c", "checkout", Payload(CheckoutCredentials("${env:LOOM_SECRET_EMPTY}", "sk"))));
  const std::string d = Write("d.json", Connector("d", "stripe", R"("${env:LOOM_SECRET_NOT_JSON}")"));
  // A value read that breaks its field's rule: clientSUN is numeric.
  const std::string e = Write(
      "e.json",
      Connector(
          "e", "bottomline",
          Payload(R"({"username":"u","password":"p","clientID":"c","clientSUN":"${env:LOOM_SECRET_KEY}",)"
                  R"("paymentPlanID":"pp","environment":"sandbox"})")));
  // All five pass validation, since their values have not been read yet; the notes list what
  // remains to be checked.
  const std::string expected =
      "Validating:\n" + kOk + a + "\n" +
      "\t\tnote: Definition.Spec.Configuration - checked when ${env:LOOM_SECRET_MISSING} is resolved\n" +
      kOk + b + "\n" +
      "\t\tnote: CheckoutCredentials.publicKey - checked when ${env:LOOM_SECRET_KEY} is resolved\n" +
      "\t\tnote: CheckoutCredentials.secretKey - checked when ${file:sk.txt} is resolved\n" + kOk + c + "\n" +
      "\t\tnote: CheckoutCredentials.publicKey - checked when ${env:LOOM_SECRET_EMPTY} is resolved\n" + kOk +
      d + "\n" +
      "\t\tnote: Definition.Spec.Configuration - checked when ${env:LOOM_SECRET_NOT_JSON} is resolved\n" +
      kOk + e + "\n" +
      "\t\tnote: BottomlineCredentials.clientSUN - checked when ${env:LOOM_SECRET_KEY} is resolved\n";
  // The errors follow the order of the documents. The one for clientSUN names the rule but must
  // not repeat the value, which holds the marker.
  const std::string errors =
      kResolveFailed + "\n  " + a +
      ": spec.configuration ${env:LOOM_SECRET_MISSING}: variable LOOM_SECRET_MISSING is not set" + "\n  " +
      b + ": spec.configuration.secretKey ${file:sk.txt}: open " + Dir() +
      "/sk.txt: no such file or directory" + "\n  " + c +
      ": spec.configuration.publicKey ${env:LOOM_SECRET_EMPTY}: variable LOOM_SECRET_EMPTY is empty" +
      "\n  " + d +
      ": spec.configuration ${env:LOOM_SECRET_NOT_JSON}: the secret does not hold a JSON object" + "\n  " +
      e +
      ": spec.configuration.clientSUN ${env:LOOM_SECRET_KEY}: with the value read, "
      "BottomlineCredentials.ClientSUN - ClientSUN must be a valid numeric value\n";

  // A listener that counts connections stands for the platform: none is made.
  LoopbackListener listener;
  // Atomic because connections are counted while the test itself waits for the command to end.
  std::atomic<int> connections{0};
  listener.Start([&](int) { ++connections; });
  const std::string host = "127.0.0.1:" + std::to_string(listener.port());
  // The dry run and diff are included because they too must resolve every reference before they
  // contact the platform.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"apply"}, {"apply", "--dry-run"}, {"diff"}, {"validate", "--resolve"}}) {
    SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : ""));
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-d", Dir(), "--api-host", host, "--project-id", "p", "--access-token", "t"});
    ProcessResult result = LoomAs(args);
    ExpectNothingShown(result);
    // Validate reports its findings under each document instead of in one closing error, and
    // ValidateResolveChecksTheValuesRead compares that text. Here it is held only to showing no
    // secret and making no connection.
    if (command[0] == "validate") continue;
    EXPECT_EQ(result.out, "");
    // Neither "Applying configs:" nor "Comparing with stored configs:" is expected: the run ends
    // before that stage, with the same text for all three commands.
    EXPECT_EQ(result.err, expected + errors);
    EXPECT_EQ(result.status, 255);
  }
  listener.Stop();
  EXPECT_EQ(connections.load(), 0);
}

// Runs the same two documents twice, first with one bad and one missing value, then with both put
// right. With --resolve a problem becomes a finding of its document instead of a note.
TEST_F(SecretReferencesTest, ValidateResolveChecksTheValuesRead) {
  env_["LOOM_SECRET_SUN"] = "12ab";
  const std::string a = Write(
      "a.json",
      Connector(
          "a", "bottomline",
          Payload(R"({"username":"u","password":"p","clientID":"c","clientSUN":"${env:LOOM_SECRET_SUN}",)"
                  R"("paymentPlanID":"pp","environment":"sandbox"})")));
  const std::string b = Write("b.json", Connector("b", "stripe", R"("${env:LOOM_SECRET_UNSET}")"));
  ProcessResult result = LoomAs({"validate", "--resolve", "-d", Dir()});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Validating:\n" + kFail + a + "\n" +
                "\t\tBottomlineCredentials.ClientSUN - ClientSUN must be a valid numeric value\n" + kFail +
                b + "\n" +
                "\t\tspec.configuration - ${env:LOOM_SECRET_UNSET}: variable LOOM_SECRET_UNSET is not set\n");
  // Findings alone leave the status at 0; only --fail-invalid turns them into a failure.
  EXPECT_EQ(result.status, 0);
  env_["LOOM_SECRET_SUN"] = "12";
  env_["LOOM_SECRET_UNSET"] = R"({"apiKey":"sk"})";
  // With --fail-invalid a status of 0 does show that both documents passed. The notes are gone,
  // since nothing is left to check later.
  result = LoomAs({"validate", "--resolve", "-d", Dir(), "--fail-invalid"});
  EXPECT_EQ(result.err, "Validating:\n" + kOk + a + "\n" + kOk + b + "\n");
  EXPECT_EQ(result.status, 0);
}

// Some references are refused from their text alone, which validate reports. Others look right and
// fail only when the file is opened, so validate passes and apply refuses them. Each case fills in
// just one of its two expected texts.
TEST_F(SecretReferencesTest, ReferencesWhereTheyMayNotStandOrThatBreakTheRulesAreRefused) {
  // The file exists and holds the marker, so a refusal cannot be mistaken for a missing file, and
  // a value read by mistake would be noticed.
  Write("outside/key.txt", "sk-" + kMarker);
  // 64 * 1024 + 1 is 65537 bytes, one more than the limit allows.
  Write("configs/large.txt", std::string(64 * 1024 + 1, 'k'));
  // The path link.txt stays inside the folder and only its target lies outside, so the text of the
  // reference gives nothing away.
  std::filesystem::create_symlink(docs_.path() / "outside/key.txt", docs_.path() / "configs/link.txt");
  // Opening a pipe that has no writer normally blocks a reader, so a program that did so would
  // hang here instead of reporting an error. The assertion stops the test if the pipe is missing,
  // as its case would then meet a different error.
  ASSERT_EQ(::mkfifo((docs_.path() / "configs/fifo").c_str(), 0600), 0);
  // Paths are resolved from the folder of the document, so the boundary is configs and not the
  // parent that Dir names.
  const std::string configs = Dir() + "/configs";
  const std::string misplaced =
      "a reference to a secret may stand only for a connector's configuration or a secure field of its "
      "credentials";
  struct Case {
    const char* name;
    std::string document;
    std::string validate;  // the finding of validate, "" when it passes
    std::string apply;     // the reason apply gives, for a document that validates
  } cases[] = {
      {"a field not declared secure",
       Connector("x", "braintree",
                 Payload(R"({"publicKey":"p","privateKey":"s","merchantID":"${env:LOOM_SECRET_E}",)"
                         R"("currency":"EUR","environment":"sandbox"})")),
       "BraintreeCredentials.merchantID - " + misplaced, ""},
      {"metadata",
       R"({"kind":"Connector","metadata":{"name":"x","description":"${env:LOOM_SECRET_D}"},"specVersion":"v1",)"
       R"("selector":{"priority":1},"spec":{"library":"stripe","configuration":")" +
           Base64Encode(R"({"apiKey":"k"})") + "\"}}",
       "Definition.metadata.description - " + misplaced, ""},
      {"a variable without the prefix",
       Connector("x", "checkout", Payload(CheckoutCredentials("${env:ACCESSTOKEN}", "s"))),
       "CheckoutCredentials.publicKey - a reference names a variable LOOM_SECRET_ followed by letters, "
       "digits or "
       "underscores, not \"ACCESSTOKEN\"",
       ""},
      {"a path up and out", Connector("x", "stripe", R"("${file:../outside/key.txt}")"),
       "Definition.Spec.Configuration - file path \"../outside/key.txt\" leads outside the folder \"" +
           configs + "\"",
       ""},
      {"an absolute path", Connector("x", "stripe", R"("${file:/etc/hostname}")"),
       "Definition.Spec.Configuration - file path \"/etc/hostname\" must be relative to the document's "
       "folder",
       ""},
      {"a link pointing outside", Connector("x", "stripe", R"("${file:link.txt}")"), "",
       "spec.configuration ${file:link.txt}: file path \"link.txt\" leads outside the folder \"" + configs +
           "\" once its links are followed"},
      {"a pipe", Connector("x", "stripe", R"("${file:fifo}")"), "",
       "spec.configuration ${file:fifo}: read " + configs + "/fifo: not a regular file"},
      {"a file over 64 KiB", Connector("x", "stripe", R"("${file:large.txt}")"), "",
       "spec.configuration ${file:large.txt}: read " + configs +
           "/large.txt: file exceeds the limit of 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so the path in the expected texts stays the same.
    const std::string path = Write("configs/x.json", c.document);
    ProcessResult validated = LoomAs({"validate", "-f", path, "--fail-invalid"});
    if (!c.validate.empty()) {
      EXPECT_EQ(validated.err, "Validating:\n" + kFail + path + "\n\t\t" + c.validate +
                                   "\nError: validation found invalid documents\n");
      EXPECT_EQ(validated.status, 255);
      // A document that validate refuses has no expected text for apply.
      continue;
    }
    EXPECT_EQ(validated.status, 0) << validated.err;
    // Nothing listens at the endpoint, so a command that went on to call the platform would end
    // with another error than the one expected.
    ProcessResult applied =
        LoomAs({"apply", "-f", path, "--api-host", ClosedHost(), "--project-id", "p", "--access-token", "t"});
    // The status lines and notes before the error are skipped. If there is no "Error:" at all,
    // substr throws and the test fails.
    EXPECT_EQ(applied.err.substr(applied.err.find("Error:")),
              kResolveFailed + "\n  " + path + ": " + c.apply + "\n");
    EXPECT_EQ(applied.status, 255);
    ExpectNothingShown(applied);
  }
}

// One literal is enough to fail document b, although its other key is a reference. No variable is
// set, because the check looks at how a secret is written and not at its value. The finding comes
// before the note and names the field without quoting the literal.
TEST_F(SecretReferencesTest, RequireReferencesFailsAConnectorWithALiteralKey) {
  const std::string a = Write("a.json", Connector("a", "stripe", R"("${env:LOOM_SECRET_A}")"));
  const std::string b = Write(
      "b.json",
      Connector("b", "checkout", Payload(CheckoutCredentials("${env:LOOM_SECRET_PK}", "sk-" + kMarker))));
  ProcessResult result = LoomAs({"validate", "-d", Dir(), "--require-references", "--fail-invalid"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Validating:\n" + kOk + a + "\n" +
                "\t\tnote: Definition.Spec.Configuration - checked when ${env:LOOM_SECRET_A} is resolved\n" +
                kFail + b + "\n" +
                "\t\tCheckoutCredentials.secretKey - holds a literal secret where a reference is required\n" +
                "\t\tnote: CheckoutCredentials.publicKey - checked when ${env:LOOM_SECRET_PK} is resolved\n" +
                "Error: validation found invalid documents\n");
  EXPECT_EQ(result.status, 255);
  ExpectNothingShown(result);
}

// Goes full circle: stored connectors are backed up with references in place of their secrets,
// then applied to an empty emulator with the variables set, and must end up with the same
// credentials.
TEST_F(SecretReferencesTest, ABackupWithReferencesAppliedWithItsVariablesChangesNothing) {
  const std::string original =
      Connector("cards-gbp", "checkout", Payload(CheckoutCredentials("pk-" + kMarker, "sk-" + kMarker)));
  const std::string stripe = Connector("stripe", "stripe", Payload(R"({"apiKey":"sk2-)" + kMarker + R"("})"));
  StartEmulator({Stored("cards-gbp", original), Stored("stripe", stripe)});
  ProcessResult backup = Loom({"backup", "--references", "Connector"});
  // Standard output lists the variables to set before a restore. The name is built from kind, ID
  // and field in upper case, with the hyphen turned into an underscore: cards-gbp and publicKey
  // give CARDS_GBP_PUBLICKEY. The currency and environment are not secrets and get no variable.
  EXPECT_EQ(backup.out,
            "LOOM_SECRET_CONNECTOR_CARDS_GBP_PUBLICKEY\n"
            "LOOM_SECRET_CONNECTOR_CARDS_GBP_SECRETKEY\n"
            "LOOM_SECRET_CONNECTOR_STRIPE_APIKEY\n");
  EXPECT_EQ(backup.err, "");
  EXPECT_EQ(backup.status, 0);
  // The scan covers the working directory, where the backup has just written its folder.
  ExpectNothingShown(backup);
  std::string folder;
  // The name of the folder is chosen by the command, so it is looked up. The loop keeps the last
  // entry it sees, which relies on the backup being the only thing in the working directory.
  for (const auto& entry : std::filesystem::directory_iterator(work_.path())) folder = entry.path().string();
  ASSERT_NE(folder, "");

  // Restored into an empty project with the variables set.
  env_["LOOM_SECRET_CONNECTOR_CARDS_GBP_PUBLICKEY"] = "pk-" + kMarker;
  env_["LOOM_SECRET_CONNECTOR_CARDS_GBP_SECRETKEY"] = "sk-" + kMarker;
  env_["LOOM_SECRET_CONNECTOR_STRIPE_APIKEY"] = "sk2-" + kMarker;
  // The new emulator starts with nothing stored, so whatever is read from it later was put there
  // by the apply.
  StartEmulator();
  ProcessResult applied = Loom({"apply", "-d", folder, "-R"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  // An empty diff shows that the references resolve to exactly what the platform now holds.
  ProcessResult diff = Loom({"diff", "-d", folder, "-R"});
  EXPECT_EQ(diff.out, "");
  EXPECT_EQ(diff.status, 0) << diff.err;
  ExpectNothingShown(diff);
  // The platform holds the credentials it held before.
  EXPECT_NE(StoredDocument("cards-gbp").find(Payload(CheckoutCredentials("pk-" + kMarker, "sk-" + kMarker))),
            std::string::npos);
}

// The variable is not set and the command must still succeed, so clean does not resolve
// references.
TEST_F(SecretReferencesTest, CleanKeepsReferencesAsWritten) {
  const std::string path = Write("a.json", Connector("a", "stripe", R"("${env:LOOM_SECRET_A}")"));
  ProcessResult result = LoomAs({"clean", "-f", path, "-o"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The document was written without a space after the colon. Finding the text with one shows that
  // the file was really rewritten, and that the reference came through unchanged.
  EXPECT_NE(docs_.Read("a.json").find("\"configuration\": \"${env:LOOM_SECRET_A}\""), std::string::npos)
      << docs_.Read("a.json");
}

}  // namespace
}  // namespace loom::test
