// `loom diff` and `loom apply --dry-run` run as a user would, against
// loom-emulator on a free loopback port.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/base64.h"
#include "online_fixture.h"
#include "support/secure_documents.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

// Secret values that nothing else contains: any of them found in loom's
// output or files is a leak.
const std::string kStoredSecret = "LEAK-stored-private-7c1e";
const std::string kNewSecret = "LEAK-new-private-0a9d";
// BraintreePayload puts this value in both the stored and the local connector, so the tests can
// tell a secret that stays the same from one that changes.
const std::string kPublicSecret = "LEAK-public-5b2f";

// Returns the credentials as base64 of a JSON record, the form a connector holds in its
// "configuration" string. Only the private key and the environment vary. No merchantAccountID is
// written, yet the expected diff shows one with an empty value, because loom compares decoded
// records with every field filled in.
std::string BraintreePayload(const std::string& private_key, const std::string& environment) {
  return Base64Encode(R"({"publicKey":")" + kPublicSecret + R"(","privateKey":")" + private_key +
                      R"(","merchantID":"m-1","currency":"EUR","environment":")" + environment + R"("})");
}

// A braintree connector named "cards", compact as the platform stores it.
std::string StoredConnector(const std::string& private_key, const std::string& environment = "sandbox") {
  // The payload goes between the quotes without escaping, which works because base64 text holds
  // neither quotes nor backslashes. The default environment matters to
  // CredentialsThatDoNotDecodeAreNeverShown, which rebuilds the same payload in order to find it
  // in this text.
  return R"({"kind":"Connector","metadata":{"name":"cards","description":"EU cards"},"specVersion":"v1",)"
         R"("selector":{"priority":50},"spec":{"library":"braintree","configuration":")" +
         BraintreePayload(private_key, environment) + R"("}})";
}

// The same connector as a person writes it, keys in another order.
std::string LocalConnector(const std::string& private_key, const std::string& environment = "sandbox") {
  // With the same arguments this means the same as StoredConnector but differs in whitespace and
  // key order, so a comparison of raw text would report a change where the tests expect none.
  return "{\n  \"kind\": \"Connector\",\n  \"specVersion\": \"v1\",\n"
         "  \"metadata\": {\"description\": \"EU cards\", \"name\": \"cards\"},\n"
         "  \"selector\": {\"priority\": 50},\n"
         "  \"spec\": {\"configuration\": \"" +
         BraintreePayload(private_key, environment) + "\", \"library\": \"braintree\"}\n}\n";
}

std::string Policy(const std::string& name, int attempts) {
  return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name +
         R"("},"specVersion":"v1","spec":{"timeout":60000000000,"attempts":)" + std::to_string(attempts) +
         "}}";
}

// The dry run test expects a document of this kind to be skipped in both phases, neither compared
// nor created.
const std::string kProjectDocument =
    R"({"kind": "Project", "metadata": {"name": "my-project"}, "specVersion": "v1", "spec": {}})";

// The description is left empty even when the document has one, as "cards" does, so an expected
// diff has to come from the document and not from this record.
StoredConfiguration Stored(const std::string& kind, const std::string& id, const std::string& document) {
  return {.Kind = kind, .ID = id, .Description = "", .Disabled = false, .Document = document};
}

// Keeps the documents given to loom in docs_, apart from the folders loom itself may write to, so
// that a search for leaked secrets does not trip over the input. Tests write their documents,
// start an emulator with the stored side, run loom, and then check its output, its status and the
// files left behind.
class DiffTest : public OnlineTest {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    // The returned path is both what loom is given and what the tests expect to read back in its
    // status lines and diff labels, so the two must be the same text.
    return docs_.Write(name, content).string();
  }

  // Fails the test when a secret, or the marker of any secure field, is in `text`.
  static void ExpectNoSecret(const std::string& text, const std::string& where) {
    // These are expectations and not assertions, so one run reports every secret that leaked, each
    // with the place it was found.
    for (const std::string& secret : {kStoredSecret, kNewSecret, kPublicSecret}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << where;
    }
    // Covers the values that test::SecureDocument puts into secure fields, which the three
    // constants above do not include.
    test::ExpectNoMarker(text, where);
  }

  // Fails the test when a file loom could have written holds a secret.
  void ExpectNoSecretInFiles() const {
    // docs_ is left out on purpose, as its files hold the secrets the test wrote there. A captured
    // diff saved in work_ is searched like any file loom might have left.
    for (const TempDir* dir : {&work_, &home_}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir->path())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        ExpectNoSecret(content.str(), entry.path().string());
      }
    }
  }

  // Fails the test when the output of `result`, or a file, holds a secret.
  void ExpectNothingShown(const ProcessResult& result) const {
    ExpectNoSecret(result.out, "standard output");
    ExpectNoSecret(result.err, "standard error");
    ExpectNoSecretInFiles();
  }

  // Some tests pass this whole folder to loom with -d, so everything in it is taken as input.
  // Captured output therefore goes to work_, where it cannot turn up as another document.
  TempDir docs_;
};

TEST_F(DiffTest, ChangedCredentialsShowWhichFieldsChangeAndNoSecret) {
  // The private key and the environment differ between the two sides while the public key does
  // not, so one diff shows a changed secret, an unchanged secret and a plain field with its
  // values.
  StartEmulator({Stored("Connector", "cards", StoredConnector(kStoredSecret))});
  const std::string path = Write("cards.json", LocalConnector(kNewSecret, "production"));
  // Redirected into a file of the working directory, as a CI job keeps it.
  ProcessResult result = Loom({"diff", "-f", path});
  work_.Write("diff.patch", result.out);
  EXPECT_EQ(result.out, "--- Connector/cards\n+++ " + path +
                            "\n"
                            "@@ -18,11 +18,11 @@\n"
                            "     \"library\": \"braintree\",\n"
                            "     \"configuration\": {\n"
                            "       \"publicKey\": \"(secret: unchanged)\",\n"
                            "-      \"privateKey\": \"(secret)\",\n"
                            "+      \"privateKey\": \"(secret: changed)\",\n"
                            "       \"merchantID\": \"m-1\",\n"
                            "       \"merchantAccountID\": \"\",\n"
                            "       \"currency\": \"EUR\",\n"
                            "-      \"environment\": \"sandbox\"\n"
                            "+      \"environment\": \"production\"\n"
                            "     }\n"
                            "   }\n"
                            " }\n");
  EXPECT_EQ(result.err,
            "Validating:\n" + kOk + path + "\nComparing with stored configs:\n" + kUpdate + path + "\n");
  // Status 1 means that a difference was found, not that the command failed. A comparison without
  // differences gives 0 and an error gives 255.
  EXPECT_EQ(result.status, 1);
  ExpectNoSecret(result.out, "standard output");
  ExpectNoSecret(result.err, "standard error");
  ExpectNoSecretInFiles();
}

// The second case differs only in a value that is masked in the output. It must still count as a
// change, so the comparison has to use the real secrets and mask them only for display.
TEST_F(DiffTest, ExitStatusTellsWhetherAnythingDiffers) {
  const struct {
    const char* name;
    std::vector<StoredConfiguration> stored;
    std::string document;
    int status;
    std::string line;
  } cases[] = {
      {"same meaning, other layout",
       {Stored("Connector", "cards", StoredConnector(kStoredSecret))},
       LocalConnector(kStoredSecret),
       0,
       kUnchanged},
      {"only a secret changes",
       {Stored("Connector", "cards", StoredConnector(kStoredSecret))},
       LocalConnector(kNewSecret),
       1,
       kUpdate},
      {"not stored", {}, LocalConnector(kNewSecret), 1, kCreate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartEmulator(c.stored);
    const std::string path = Write("cards.json", c.document);
    ProcessResult result = Loom({"diff", "-f", path});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err,
              "Validating:\n" + kOk + path + "\nComparing with stored configs:\n" + c.line + path + "\n");
    // Checks both directions: a status of 0 must come with no diff at all, and a status of 1 with
    // some diff text. The status lines on standard error appear either way.
    EXPECT_EQ(result.out.empty(), c.status == 0) << result.out;
    ExpectNoSecret(result.out, "standard output");
  }
}

TEST_F(DiffTest, ADocumentNotStoredShowsAsAllAdded) {
  StartEmulator();
  const std::string path = Write("cards.json", LocalConnector(kNewSecret));
  ProcessResult result = Loom({"diff", "-f", path});
  EXPECT_EQ(result.status, 1);
  // rfind with position 0 matches only at the very start, so this is a prefix check. The range
  // -0,0 stands for an absent old side, and +1,28 for all 28 lines of the document being added.
  EXPECT_EQ(result.out.rfind("--- Connector/cards (not stored)\n+++ " + path + "\n@@ -0,0 +1,28 @@\n+{\n", 0),
            0u)
      << result.out;
  // The public key counts as changed here, although the same value reads "unchanged" in the first
  // test, because there is no stored value to compare it with.
  EXPECT_NE(result.out.find("\n+      \"publicKey\": \"(secret: changed)\",\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\n+      \"privateKey\": \"(secret: changed)\",\n"), std::string::npos);
  ExpectNoSecret(result.out, "standard output");
}

TEST_F(DiffTest, CredentialsThatDoNotDecodeAreNeverShown) {
  // The stored payload is cut short, so it decodes no record; it still holds a secret.
  std::string stored = StoredConnector(kStoredSecret);
  // This must equal the payload inside `stored` byte for byte, including the default "sandbox".
  // Otherwise find returns npos and replace throws std::out_of_range.
  const std::string payload = BraintreePayload(kStoredSecret, "sandbox");
  // The base64 itself is valid, but the JSON inside lacks its closing brace. Decoding thus gets as
  // far as text that contains the secret before it fails, which is where an error message or a
  // fallback could expose it.
  const std::string cut = Base64Encode(R"({"privateKey":")" + kStoredSecret + R"(")");
  stored.replace(stored.find(payload), payload.size(), cut);
  StartEmulator({Stored("Connector", "cards", stored)});
  const std::string path = Write("cards.json", LocalConnector(kNewSecret));
  ProcessResult result = Loom({"diff", "-f", path});
  EXPECT_EQ(result.status, 1);
  // One undecodable side is enough to mask both as a whole: the local payload decodes, yet its
  // fields are not listed either, since there is no stored record to set them against.
  EXPECT_NE(result.out.find("\n-    \"configuration\": \"(credentials)\"\n+    \"configuration\": "
                            "\"(credentials: changed)\"\n"),
            std::string::npos)
      << result.out;
  ExpectNoSecret(result.out, "standard output");
  ExpectNoSecret(result.err, "standard error");
}

TEST_F(DiffTest, ErrorsEndWithStatus255) {
  StartEmulator();
  // The capital letter in the name breaks the rule for names, so this document fails in the first
  // phase.
  const std::string bad = Write("bad.json", Policy("Bad", 2));
  ProcessResult invalid = Loom({"diff", "-f", bad});
  EXPECT_EQ(invalid.status, 255);
  EXPECT_EQ(invalid.out, "");
  // There is no "Comparing with stored configs:" heading, which shows that a validation failure
  // ends the run before the comparison starts.
  EXPECT_EQ(invalid.err, "Validating:\n\t\u274C  FAIL\t" + bad +
                             "\n\t\tDefinition.MetaData.Name - Name must be a lowercase string\n"
                             "Error: no configs have been compared due to validation errors\n");

  const std::string good = Write("good.json", Policy("good", 2));
  // Set only after the first run, so that run had an emulator to reach and its failure comes from
  // validation alone. The valid policy then passes the first phase and fails on its first call.
  host_ = ClosedHost();
  ProcessResult unreachable = Loom({"diff", "-f", good});
  EXPECT_EQ(unreachable.status, 255);
  EXPECT_EQ(unreachable.out, "");
  // Only the start of the message is compared. What follows "desc = " describes the connection
  // failure and is left open.
  EXPECT_EQ(unreachable.err.rfind("Validating:\n" + kOk + good +
                                      "\nComparing with stored configs:\nError: failed to compare file: " +
                                      good + " error: rpc error: code = Unavailable desc = ",
                                  0),
            0u)
      << unreachable.err;
}

TEST_F(DiffTest, ADryRunReportsAndAppliesNothing) {
  StartEmulator({Stored("PolicyChargeExpiry", "same", Policy("same", 2)),
                 Stored("Connector", "cards", StoredConnector(kStoredSecret))});
  // The prefixes a- to d- fix the order in which the files of the folder are expected in both
  // phases. Each file stands for one outcome: update, skip, create and unchanged.
  const std::string cards = Write("a-cards.json", LocalConnector(kNewSecret));
  const std::string project = Write("b-project.json", kProjectDocument);
  const std::string added = Write("c-added.json", Policy("added", 2));
  const std::string same = Write("d-same.json", Policy("same", 2));
  ProcessResult result = Loom({"apply", "--dry-run", "-d", docs_.path().string()});
  // A dry run succeeds even though two documents differ from what is stored, whereas diff would
  // return 1 for the same folder.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Validating:\n" + kOk + cards + "\n" + kSkipFirst + project + "\n" + kOk + added +
                            "\n" + kOk + same + "\nComparing with stored configs:\n" + kUpdate + cards +
                            "\n" + kSkipSecond + project + "\n" + kCreate + added + "\n" + kUnchanged + same +
                            "\n");
  // Asks the emulator directly instead of relying on loom's report. The exact text is compared, so
  // even a rewrite with the same meaning would fail.
  auto stored = Service()->ConfigurationGet("Connector", "cards");
  ASSERT_TRUE(stored) << stored.error().message;
  EXPECT_EQ(*stored, StoredConnector(kStoredSecret));
  auto listed = Service()->ConfigurationList("", "");
  ASSERT_TRUE(listed);
  // The two items stored at the start and no more, so "added" was reported as a creation without
  // being created.
  EXPECT_EQ(listed->size(), 2u);
  ExpectNoSecret(result.err, "standard error");
}

// A file name and a document name holding controls are shown with them
// spelled out in the lines of both phases, and quoted as git quotes them on
// the diff's labels, so that neither can forge a line or act on the terminal.
TEST_F(DiffTest, NamesFromOutsideAreSpelledOut) {
  StartEmulator();
  const std::string path = Write("a\n\t\u2705  OK\tforged\x1b[2J.json", Policy(R"(odd\u0007name)", 2));
  const std::string shown = docs_.path().string() + "/a\\u000a\\u0009\u2705  OK\\u0009forged\\u001b[2J.json";
  ProcessResult result = Loom({"diff", "-f", path});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err,
            "Validating:\n" + kOk + shown + "\nComparing with stored configs:\n" + kCreate + shown + "\n");
  // The label uses git's escapes, with \n and \t by letter and the escape character in octal as
  // \033. The name also contains spaces, hence the TAB after the closing quote.
  const std::string label = "\"" + docs_.path().string() + "/a\\n\\t\u2705  OK\\tforged\\033[2J.json\"\t";
  EXPECT_EQ(result.out.rfind("--- \"PolicyChargeExpiry/odd\\aname\" (not stored)\n+++ " + label + "\n@@ ", 0),
            0u)
      << result.out;
}

// Names holding a space are labelled as clean --diff labels them, with a TAB
// after the name, for documents, stored items and pruned items alike, so that
// patch tools read them whole: lsdiff names each diff by its stored item, git
// apply by the file or item it changes.
TEST_F(DiffTest, LabelsWithSpacesAreReadWholeByPatchTools) {
  for (const char* tool : {"/usr/bin/lsdiff", "/usr/bin/git"}) {
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // Together with the two files below, this gives each kind of label once: "odd name" is updated
  // from 2 attempts to 3, "brand new" is not stored, and "gone name" has no document and is
  // pruned.
  StartEmulator({Stored("PolicyChargeExpiry", "odd name", Policy("odd name", 2)),
                 Stored("PolicyChargeExpiry", "gone name", Policy("gone name", 2))});
  Write("new dir/odd name.json", Policy("odd name", 3));
  Write("new dir/brand new.json", Policy("brand new", 1));
  const std::string folder = docs_.path().string() + "/new dir";
  const std::string dir = folder + "/";
  ProcessResult result = Loom({"diff", "--prune", "-d", folder});
  EXPECT_EQ(result.status, 1) << result.err;
  // The last element is wrapped in std::string because the first two are string expressions, and a
  // braced list in a range-for must have one element type.
  for (const std::string& labels :
       {"--- PolicyChargeExpiry/brand new\t (not stored)\n+++ " + dir + "brand new.json\t\n@@ ",
        "--- PolicyChargeExpiry/odd name\t\n+++ " + dir + "odd name.json\t\n@@ ",
        std::string(
            "--- PolicyChargeExpiry/gone name\t\n+++ PolicyChargeExpiry/gone name\t (pruned)\n@@ ")}) {
    EXPECT_NE(result.out.find(labels), std::string::npos) << labels << "\nin\n" << result.out;
  }
  const std::string patch = work_.Write("changes.diff", result.out).string();

  ProcessResult listed = RunProcess({"/usr/bin/lsdiff", patch});
  EXPECT_EQ(listed.out,
            "PolicyChargeExpiry/brand new\nPolicyChargeExpiry/odd name\nPolicyChargeExpiry/gone name\n")
      << listed.err;
  // Outside any repository, where git apply takes each name as it stands.
  ProcessOptions outside;
  outside.cwd = work_.path().string();
  // -p0 keeps the names whole instead of stripping a leading folder, and --numstat makes git parse
  // the patch and print counts without changing a file.
  ProcessResult numbers = RunProcess({"/usr/bin/git", "apply", "--numstat", "-p0", patch}, outside);
  EXPECT_EQ(numbers.status, 0) << numbers.err;
  std::string names;
  std::istringstream lines(numbers.out);
  for (std::string line; std::getline(lines, line);)
    names += line.substr(line.find('\t', line.find('\t') + 1) + 1) + "\n";
  // Each numstat line reads added, TAB, deleted, TAB, name, so the loop keeps what follows the
  // second TAB, spaces included. The pruned item has no file and goes by its kind and name.
  EXPECT_EQ(names, dir + "brand new.json\n" + dir + "odd name.json\nPolicyChargeExpiry/gone name\n");
}

// One document per library or kind that has secure fields, each secure
// field holding its marker: the stored ones those of side 0, the local ones
// those of side 1 except the first, which keeps the stored secrets.
TEST_F(DiffTest, NoSecretOfAnyLibraryOrKindIsShownOrApplied) {
  std::vector<StoredConfiguration> stored;
  std::vector<std::string> paths;
  const std::vector<std::string_view> owners = test::SecureFieldOwners();
  for (size_t k = 0; k < owners.size(); ++k) {
    // The letters run from 'a' in the order of the owners, so index 14 gives "secrets-o". Files
    // sorted by name then come in the order of `paths`, on which the expected status lines depend.
    const std::string name = "secrets-" + std::string(1, static_cast<char>('a' + k));
    // An owner is either a kind with secure fields of its own or the name of a connector library,
    // whose document is of kind Connector.
    const std::string kind = test::IsKindOwner(owners[k]) ? std::string(owners[k]) : "Connector";
    stored.push_back(Stored(kind, name, test::SecureDocument(owners[k], name, test::SecretsAsText(0))));
    paths.push_back(
        Write(name + ".json", test::SecureDocument(owners[k], name, test::SecretsAsText(k == 0 ? 0 : 1))));
  }
  StartEmulator(stored);
  std::string validated = "Validating:\n";
  std::string compared = "Comparing with stored configs:\n";
  for (size_t k = 0; k < paths.size(); ++k) {
    validated += kOk + paths[k] + "\n";
    compared += (k == 0 ? kUnchanged : kUpdate) + paths[k] + "\n";
  }

  ProcessResult diff = Loom({"diff", "-d", docs_.path().string()});
  work_.Write("diff.patch", diff.out);
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.err, validated + compared);
  // The hunk below and the name "secrets-o" hold only while this owner comes last, so a change to
  // the list stops the test here with a clear cause.
  ASSERT_EQ(owners.back(), "Integration.Slack");
  EXPECT_NE(diff.out.find("--- Integration.Slack/secrets-o\n+++ " + paths.back() +
                          "\n"
                          "@@ -15,7 +15,7 @@\n"
                          "     \"expressions\": null\n"
                          "   },\n"
                          "   \"spec\": {\n"
                          "-    \"accessToken\": \"(secret)\",\n"
                          "+    \"accessToken\": \"(secret: changed)\",\n"
                          "     \"scopes\": [\n"
                          "       \"chat:write\"\n"
                          "     ],\n"),
            std::string::npos)
      << diff.out;
  ExpectNothingShown(diff);

  // The dry run must come before the real apply, which would replace the stored documents and
  // leave no updates to report. Its status lines match those of diff, but its status is 0.
  ProcessResult dry_run = Loom({"apply", "--dry-run", "-d", docs_.path().string()});
  EXPECT_EQ(dry_run.status, 0);
  EXPECT_EQ(dry_run.out, "");
  EXPECT_EQ(dry_run.err, validated + compared);
  ExpectNothingShown(dry_run);

  ProcessResult apply = Loom({"apply", "-d", docs_.path().string()});
  EXPECT_EQ(apply.status, 0) << apply.err;
  EXPECT_EQ(apply.out, "");
  ExpectNothingShown(apply);
  auto slack = Service()->ConfigurationGet("Integration.Slack", "secrets-o");
  ASSERT_TRUE(slack) << slack.error().message;
  // The last secure field belongs to the last owner, and side 1 is the local value. Finding it in
  // the stored document shows that masking affects what is displayed and not what is sent.
  EXPECT_NE(slack->find(test::Marker(test::SecureFields().size() - 1, 1)), std::string::npos)
      << "the document itself is sent as it is";
}

TEST_F(DiffTest, ASecretOfTheWrongTypeIsNamedButNeverQuoted) {
  StartEmulator();
  for (size_t i = 0; i < test::SecureFields().size(); ++i) {
    // Counting from 100 keeps every number at three digits and lets the file name give the field's
    // index: wrong-105 is field 5 and wrong-141 is field 41.
    const std::string name = "wrong-" + std::to_string(100 + i);
    Write(name + ".json",
          test::SecureDocument(test::SecureFields()[i].owner, name, test::SecretsWithWrongTypeAt(i)));
  }
  const std::string stripe = (docs_.path() / "wrong-105.json").string();
  const std::string slack = (docs_.path() / "wrong-141.json").string();
  // All three commands validate first, so each must fail in the same way. The last word of each,
  // such as "--dry-run", identifies it in a failure message.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"diff"}, {"apply", "--dry-run"}, {"apply"}}) {
    SCOPED_TRACE(command.back());
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-d", docs_.path().string()});
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    // The message names the field and the type found, "number", but not the value. Connector
    // credentials are reported under "connector error", while a field of the document itself, as
    // in the next check, comes under "json".
    EXPECT_NE(result.err.find("\t\u274C  FAIL\t" + stripe +
                              "\n\t\tconnector error - json: cannot unmarshal number into field "
                              "StripeCredentials.apiKey of type string\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(
        result.err.find(
            "\t\u274C  FAIL\t" + slack +
            "\n\t\tjson - json: cannot unmarshal number into field Integration.Slack.accessToken of type "
            "string\n"),
        std::string::npos)
        << result.err;
    ExpectNothingShown(result);
  }
}

TEST_F(DiffTest, AStoredSecretOfTheWrongTypeIsNeverQuoted) {
  // Stored as the platform holds them, with stripe's key and Slack's token as numbers.
  const size_t stripe = 5, slack = test::SecureFields().size() - 1;
  // Both local documents are well formed, so validation passes and any trouble can come only from
  // the stored side.
  StartEmulator(
      {Stored("Connector", "a-stripe",
              test::SecureDocument("stripe", "a-stripe", test::SecretsWithWrongTypeAt(stripe))),
       Stored("Integration.Slack", "b-slack",
              test::SecureDocument("Integration.Slack", "b-slack", test::SecretsWithWrongTypeAt(slack)))});
  const std::string connector =
      Write("a-stripe.json", test::SecureDocument("stripe", "a-stripe", test::SecretsAsText(1)));
  const std::string integration =
      Write("b-slack.json", test::SecureDocument("Integration.Slack", "b-slack", test::SecretsAsText(1)));
  ProcessResult result = Loom({"diff", "-d", docs_.path().string()});
  // The two faults end differently. Undecodable connector credentials are masked and the
  // comparison goes on, while a stored document that cannot be read as its kind stops the run. The
  // diff of the first file has been printed by then.
  EXPECT_EQ(result.status, 255);
  // The stored payload does not decode, so it is shown as a whole mask.
  EXPECT_NE(result.out.find("\n-    \"configuration\": \"(credentials)\"\n+    \"configuration\": "
                            "\"(credentials: changed)\"\n"),
            std::string::npos)
      << result.out;
  // The error gives the local file and then the stored item, Integration.Slack/b-slack, because
  // the value of the wrong type is in the latter.
  EXPECT_EQ(result.err, "Validating:\n" + kOk + connector + "\n" + kOk + integration +
                            "\nComparing with stored configs:\n" + kUpdate + connector +
                            "\nError: failed to compare file: " + integration +
                            " error: Integration.Slack/b-slack: json: cannot unmarshal number into field "
                            "Integration.Slack.accessToken of type string\n");
  ExpectNothingShown(result);
}

}  // namespace
}  // namespace loom::test
