// `loom diff --prune` and `loom apply --prune` run as a user would, against
// loom-emulator on a free loopback port: a folder applied, then a file
// removed from it.
#include <filesystem>

#include "json/base64.h"
#include "online_fixture.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

std::string Policy(const std::string& name) {
  return R"({
  "kind": "PolicyChargeExpiry",
  "metadata": {"name": ")" +
         name + R"("},
  "specVersion": "v1",
  "spec": {"timeout": 86400000000000, "attempts": 5}
}
)";
}

const std::string kProjectDocument =
    R"({"kind": "Project", "metadata": {"name": "my-project"}, "specVersion": "v1", "spec": {}})";

StoredConfiguration Stored(const std::string& kind, const std::string& id, const std::string& document) {
  return {.Kind = kind, .ID = id, .Description = "", .Disabled = false, .Document = document};
}

// What the project holds beside the folder's documents: its own project
// configuration, and a kind no document of the folder has.
std::vector<StoredConfiguration> Bystanders() {
  return {Stored("Project", "my-project", kProjectDocument),
          Stored("Connector", "cards", ConnectorDocument("cards", false))};
}

// The stored policy "beta" shown as removed, after the diff's header lines.
const std::string kBetaRemoved =
    "@@ -1,21 +0,0 @@\n"
    "-{\n"
    "-  \"kind\": \"PolicyChargeExpiry\",\n"
    "-  \"metadata\": {\n"
    "-    \"projectId\": \"\",\n"
    "-    \"name\": \"beta\",\n"
    "-    \"displayName\": \"\",\n"
    "-    \"description\": \"\",\n"
    "-    \"annotations\": null,\n"
    "-    \"labels\": null,\n"
    "-    \"disabled\": false\n"
    "-  },\n"
    "-  \"specVersion\": \"v1\",\n"
    "-  \"selector\": {\n"
    "-    \"priority\": 0,\n"
    "-    \"expressions\": null\n"
    "-  },\n"
    "-  \"spec\": {\n"
    "-    \"timeout\": 86400000000000,\n"
    "-    \"attempts\": 5\n"
    "-  }\n"
    "-}\n";

// The line before the prune lines of a folder of policies.
const std::string kPolicyScope = kPruneScope + "PolicyChargeExpiry" + kDocumentKinds;

class PruneTest : public OnlineTest {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }

  std::string Docs() const { return docs_.path().string(); }

  TempDir docs_;
};

TEST_F(PruneTest, AFileRemovedFromTheFolderIsAnnouncedThenDeleted) {
  StartEmulator(Bystanders());
  const std::string alpha = Write("a-alpha.json", Policy("alpha"));
  const std::string beta = Write("b-beta.json", Policy("beta"));
  const std::string project = Write("c-project.json", kProjectDocument);
  ProcessResult applied = Loom({"apply", "--prune", "-d", Docs()});
  ASSERT_EQ(applied.status, 0) << applied.err;
  const std::vector<std::string> before = {"Connector/cards", "PolicyChargeExpiry/alpha",
                                           "PolicyChargeExpiry/beta", "Project/my-project"};
  ASSERT_EQ(StoredKeys(), before);
  std::filesystem::remove(beta);

  const std::string validated = "Validating:\n" + kOk + alpha + "\n" + kSkipFirst + project + "\n";
  ProcessResult diff = Loom({"diff", "--prune", "-d", Docs()});
  EXPECT_EQ(diff.err, validated + "Comparing with stored configs:\n" + kUnchanged + alpha + "\n" +
                          kSkipSecond + project + "\n" + kPolicyScope + kWouldDelete +
                          "PolicyChargeExpiry/beta\n");
  EXPECT_EQ(diff.out, "--- PolicyChargeExpiry/beta\n+++ PolicyChargeExpiry/beta (pruned)\n" + kBetaRemoved);
  EXPECT_EQ(diff.status, 1);

  ProcessResult dry_run = Loom({"apply", "--prune", "--dry-run", "-d", Docs()});
  EXPECT_EQ(dry_run.err, diff.err);
  EXPECT_EQ(dry_run.out, "");
  EXPECT_EQ(dry_run.status, 0);
  EXPECT_EQ(StoredKeys(), before);

  ProcessResult pruned = Loom({"apply", "--prune", "-d", Docs()});
  EXPECT_EQ(pruned.err, validated + "Applying configs:\n" + kApplied + alpha + "\n" + kSkipSecond + project +
                            "\n" + kPolicyScope + kDeleted + "PolicyChargeExpiry/beta\n");
  EXPECT_EQ(pruned.out, "");
  EXPECT_EQ(pruned.status, 0);
  EXPECT_EQ(StoredKeys(),
            (std::vector<std::string>{"Connector/cards", "PolicyChargeExpiry/alpha", "Project/my-project"}));

  // In step again: nothing left to show.
  ProcessResult again = Loom({"diff", "--prune", "-d", Docs()});
  EXPECT_EQ(again.err, validated + "Comparing with stored configs:\n" + kUnchanged + alpha + "\n" +
                           kSkipSecond + project + "\n" + kPolicyScope);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.status, 0);
}

// Without --prune-kind the scope is the documents' kinds; with it, exactly
// the kinds given, whether the folder has documents of them or not.
TEST_F(PruneTest, PruneKindSetsTheScope) {
  const struct {
    const char* name;
    std::vector<std::string> kinds;
    std::string scope;
    std::vector<std::string> deleted;
  } cases[] = {
      {"the documents' kinds", {}, "PolicyChargeExpiry" + kDocumentKinds, {"PolicyChargeExpiry/old"}},
      {"a kind the folder has no document of",
       {"--prune-kind", "Connector"},
       "Connector" + kGivenKinds,
       {"Connector/cards"}},
      {"both kinds",
       {"--prune-kind", "PolicyChargeExpiry", "--prune-kind", "Connector"},
       "Connector, PolicyChargeExpiry" + kGivenKinds,
       {"Connector/cards", "PolicyChargeExpiry/old"}},
  };
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StoredConfiguration> stored = Bystanders();
    stored.push_back(Stored("PolicyChargeExpiry", "old", Policy("old")));
    StartEmulator(stored);
    std::vector<std::string> args = {"apply", "--prune", "-f", alpha};
    args.insert(args.end(), c.kinds.begin(), c.kinds.end());

    std::vector<std::string> dry_run_args = args;
    dry_run_args.push_back("--dry-run");
    ProcessResult dry_run = Loom(dry_run_args);
    std::string announced = kPruneScope + c.scope;
    for (const std::string& item : c.deleted) announced += kWouldDelete + item + "\n";
    EXPECT_EQ(dry_run.err, "Validating:\n" + kOk + alpha + "\nComparing with stored configs:\n" + kCreate +
                               alpha + "\n" + announced);
    EXPECT_EQ(dry_run.status, 0);

    ProcessResult run = Loom(args);
    std::string deleted = kPruneScope + c.scope;
    for (const std::string& item : c.deleted) deleted += kDeleted + item + "\n";
    EXPECT_EQ(run.err,
              "Validating:\n" + kOk + alpha + "\nApplying configs:\n" + kApplied + alpha + "\n" + deleted);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> left = {"Connector/cards", "PolicyChargeExpiry/alpha", "PolicyChargeExpiry/old",
                                     "Project/my-project"};
    for (const std::string& item : c.deleted) std::erase(left, item);
    EXPECT_EQ(StoredKeys(), left);
  }
}

// Kinds that cannot be in scope are refused before any call: the endpoint
// is closed, so a call would fail otherwise.
TEST_F(PruneTest, AScopeThatCannotBeIsRefusedBeforeAnyCall) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"apply", "--prune", "--prune-kind", "Project"}, "cannot prune kind: Project configs"},
      {{"diff", "--prune", "--prune-kind", "project"}, "cannot prune kind: Project configs"},
      {{"apply", "--prune", "--prune-kind", "Conector"}, "unknown kind \"Conector\" for --prune-kind"},
      {{"diff", "--prune-kind", "Connector"}, "--prune-kind needs --prune"},
  };
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  host_ = ClosedHost();
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-f", alpha});
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.err, "Error: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 255);
  }
}

// A set larger than the limit is refused before any document is sent, by
// diff and the dry run as by apply; the default limit is 50.
TEST_F(PruneTest, ASetOverTheLimitIsRefusedBeforeAnythingIsApplied) {
  std::vector<StoredConfiguration> stored = Bystanders();
  for (int i = 0; i < 51; ++i) {
    const std::string name = "old-" + std::to_string(100 + i);
    stored.push_back(Stored("PolicyChargeExpiry", name, Policy(name)));
  }
  StartEmulator(stored);
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  const struct {
    std::vector<std::string> args;
    std::string phase;
    std::string error;
  } cases[] = {
      {{"apply", "--prune"},
       "Applying configs:\n",
       "pruning would delete 51 configurations, more than --prune-limit 50 allows"},
      {{"apply", "--prune", "--prune-limit", "3"},
       "Applying configs:\n",
       "pruning would delete 51 configurations, more than --prune-limit 3 allows"},
      {{"apply", "--prune", "--dry-run", "--prune-limit=0"},
       "Comparing with stored configs:\n",
       "pruning would delete 51 configurations, more than --prune-limit 0 allows"},
      {{"diff", "--prune"},
       "Comparing with stored configs:\n",
       "pruning would delete 51 configurations, more than --prune-limit 50 allows"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-f", alpha});
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.err, "Validating:\n" + kOk + alpha + "\n" + c.phase + "Error: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 255);
  }
  EXPECT_EQ(StoredKeys().size(), 53u);
  EXPECT_FALSE(Service()->ConfigurationGet("PolicyChargeExpiry", "alpha"));

  ProcessResult allowed = Loom({"apply", "--prune", "--prune-limit", "51", "-f", alpha});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(StoredKeys(),
            (std::vector<std::string>{"Connector/cards", "PolicyChargeExpiry/alpha", "Project/my-project"}));
}

// The first delete the platform refuses ends the run with its message; what
// was deleted before stays deleted, what comes after is left.
TEST_F(PruneTest, ARefusalMidPruneStopsTheRun) {
  StartEmulator({Stored("PolicyChargeExpiry", "beta", Policy("beta")),
                 Stored("PolicyChargeExpiry", "gamma", Policy("gamma")),
                 Stored("PolicyChargeExpiry", "delta", Policy("delta"))},
                {"--refuse-delete-after", "1"});
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  ProcessResult result = Loom({"apply", "--prune", "-f", alpha});
  EXPECT_EQ(result.err,
            "Validating:\n" + kOk + alpha + "\nApplying configs:\n" + kApplied + alpha + "\n" + kPolicyScope +
                kDeleted + "PolicyChargeExpiry/beta\n" +
                "Error: failed to delete config: PolicyChargeExpiry/delta error: delete refused: this "
                "emulator deletes only 1 configurations\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"PolicyChargeExpiry/alpha", "PolicyChargeExpiry/delta",
                                                    "PolicyChargeExpiry/gamma"}));
}

// A stored name holding controls is spelled out on the lines and quoted as
// git quotes it on the diff's labels, so that it can neither forge a line
// nor act on the terminal.
TEST_F(PruneTest, StoredNamesAreSpelledOut) {
  StartEmulator({Stored("PolicyChargeExpiry", "x\n\t\u2705  OK\t\x1b[2J", Policy("beta"))});
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  ProcessResult diff = Loom({"diff", "--prune", "-f", alpha});
  const std::string shown = "PolicyChargeExpiry/x\\u000a\\u0009\u2705  OK\\u0009\\u001b[2J";
  EXPECT_EQ(diff.err, "Validating:\n" + kOk + alpha + "\nComparing with stored configs:\n" + kCreate + alpha +
                          "\n" + kPolicyScope + kWouldDelete + shown + "\n");
  const std::string label = "\"PolicyChargeExpiry/x\\n\\t\u2705  OK\\t\\033[2J\"\t";
  EXPECT_NE(diff.out.find("\n--- " + label + "\n+++ " + label + " (pruned)\n@@ -1,21 +0,0 @@\n"),
            std::string::npos)
      << diff.out;
  EXPECT_EQ(diff.status, 1);

  ProcessResult run = Loom({"apply", "--prune", "-f", alpha});
  EXPECT_EQ(run.err, "Validating:\n" + kOk + alpha + "\nApplying configs:\n" + kApplied + alpha + "\n" +
                         kPolicyScope + kDeleted + shown + "\n");
  EXPECT_EQ(run.status, 0);
}

// A stored ID that could pass for another (a space at an end, a character
// that shows as nothing) is quoted on the lines, so that "keep " pruned is
// not read as the "keep" that a document names.
TEST_F(PruneTest, StoredIdsThatCouldPassForOthersAreQuoted) {
  StartEmulator({Stored("PolicyChargeExpiry", "keep", Policy("keep")),
                 Stored("PolicyChargeExpiry", "keep ", Policy("keep ")),
                 Stored("PolicyChargeExpiry", "keep\u200b", Policy("keep\u200b"))});
  const std::string keep = Write("keep.json", Policy("keep"));
  const std::string pruned =
      kWouldDelete + "PolicyChargeExpiry/\"keep \"\n" + kWouldDelete + "PolicyChargeExpiry/\"keep\\u200b\"\n";
  ProcessResult diff = Loom({"diff", "--prune", "-f", keep});
  EXPECT_EQ(diff.err, "Validating:\n" + kOk + keep + "\nComparing with stored configs:\n" + kUnchanged +
                          keep + "\n" + kPolicyScope + pruned);
  EXPECT_EQ(diff.status, 1);

  ProcessResult run = Loom({"apply", "--prune", "-f", keep});
  EXPECT_EQ(run.err, "Validating:\n" + kOk + keep + "\nApplying configs:\n" + kApplied + keep + "\n" +
                         kPolicyScope + kDeleted + "PolicyChargeExpiry/\"keep \"\n" + kDeleted +
                         "PolicyChargeExpiry/\"keep\\u200b\"\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"PolicyChargeExpiry/keep"}));
}

// A pruned connector's credentials show as a stored side's do in any diff:
// each secure field masked, the others as stored.
TEST_F(PruneTest, APrunedConnectorShowsNoSecret) {
  const std::string secret = "LEAK-pruned-private-3e8a";
  const std::string payload =
      Base64Encode(R"({"publicKey":")" + secret + R"(-public","privateKey":")" + secret +
                   R"(","merchantID":"m-1","currency":"EUR","environment":"sandbox"})");
  StartEmulator({Stored("Connector", "cards",
                        R"({"kind":"Connector","metadata":{"name":"cards"},"specVersion":"v1",)"
                        R"("spec":{"library":"braintree","configuration":")" +
                            payload + R"("}})")});
  const std::string alpha = Write("alpha.json", Policy("alpha"));
  ProcessResult diff = Loom({"diff", "--prune", "--prune-kind", "Connector", "-f", alpha});
  EXPECT_EQ(diff.status, 1);
  EXPECT_NE(diff.out.find("\n--- Connector/cards\n+++ Connector/cards (pruned)\n"), std::string::npos)
      << diff.out;
  EXPECT_NE(diff.out.find("\n-    \"configuration\": {\n-      \"publicKey\": \"(secret)\",\n"
                          "-      \"privateKey\": \"(secret)\",\n-      \"merchantID\": \"m-1\",\n"),
            std::string::npos)
      << diff.out;
  EXPECT_EQ(diff.out.find(secret), std::string::npos);
  EXPECT_EQ(diff.err.find(secret), std::string::npos);
}

}  // namespace
}  // namespace loom::test
