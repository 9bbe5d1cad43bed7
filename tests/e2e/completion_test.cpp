// Completion of stored IDs as a user meets it: the scripts loaded into the
// real shells call loom back, which asks loom-emulator for what it holds.
#include <filesystem>

#include "online_fixture.h"
#include "support/shell_completion.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

// IDs a shell must offer as literal words: one with a space, ones a shell
// would expand or end a command at.
const std::vector<StoredConfiguration> kStored = {
    {"Connector", "card-a", "", false, "{}"},
    {"Connector", "my conn", "", false, "{}"},
    {"Connector", "$(touch pwned)", "", false, "{}"},
    {"Connector", "semi;colon`x`", "", false, "{}"},
    {"ConnectorPool", "pool-1", "", false, "{}"},
    {"Project", "my-project", "", false, "{}"},
    // Held back: control characters, C1 included, as a listing spells them out.
    {"Connector",
     "c1\xC2\x9B"
     "2J",
     "", false, "{}"},
    {"Connector", "del\x7f", "", false, "{}"},
    {"Connector", "tab\tx", "", false, "{}"},
};

class CompletionTest : public OnlineTest {
 protected:
  // loom's request command with `words` after it, in the environment env_.
  ProcessResult Request(std::vector<std::string> words) const {
    words.insert(words.begin(), {"__complete", "--"});
    return LoomAs(words);
  }

  // The environment and folder of a shell that finds the built loom on its
  // path and the emulator's credentials in the environment.
  ProcessOptions ShellOptions() const {
    const fs::path bin = home_.path() / "bin";
    fs::create_directories(bin);
    fs::create_symlink(LOOM_BIN, bin / "loom");
    ProcessOptions options;
    options.cwd = work_.path().string();
    options.env = {{"PATH", bin.string() + ":/usr/bin:/bin"},
                   {"HOME", home_.path().string()},
                   {"APIHOST", host_},
                   {"PROJECTID", project_},
                   {"ACCESSTOKEN", token_},
                   {"REQUESTTIMEOUT", std::nullopt},
                   {"PARALLELISM", std::nullopt}};
    return options;
  }

  // The script that `loom completion <shell>` prints, saved to a file.
  std::string Script(const std::string& shell) const {
    const ProcessResult result = LoomAs({"completion", shell});
    EXPECT_EQ(result.status, 0) << result.err;
    return home_.Write("completion." + shell, result.out).string();
  }
};

TEST_F(CompletionTest, TheRequestCommandPrintsTheIdsOfTheKindTyped) {
  StartEmulator(kStored);
  env_ = {{"APIHOST", host_}, {"PROJECTID", project_}, {"ACCESSTOKEN", token_}};
  const std::string connectors = "$(touch pwned)\ncard-a\nmy conn\nsemi;colon`x`\n";
  const struct {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"get", "Connector", ""}, connectors},
      {{"delete", "Connector", "ca"}, connectors},
      {{"enable", "ConnectorPool", ""}, "pool-1\n"},
      {{"disable", "--project-id", "proj", "Connector", ""}, connectors},
      {{"verify", "Connector", ""}, connectors},
      {{"get", "Project", ""}, ""},
      {{"get", "Fruit", ""}, ""},
      {{"get", ""},
       "Connector\nConnectorPool\nInitiator\nIntegration.Slack\nPolicyCascade\nPolicyChargeExpiry\n"
       "PolicyFraud\nPolicyMethodLock\nPolicyMethodRefresh\nPolicyMethodUpgrade\nPolicyMethodVerify\n"
       "PolicySCA\nSchedulerOnDemand\nSchedulerOnTrigger\nSchedulerRefund\nSchedulerSequential\n"},
      {{"get", "Connector", "card-a", ""}, ""},
      {{"list", "Connector", ""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const ProcessResult result = Request(c.words);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// explain offers the kinds, then every field path under the kind typed; the
// shell keeps those that start with the word.
TEST_F(CompletionTest, ExplainOffersKindsThenTheFieldPathsOfTheKindTyped) {
  const struct {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"explain", "PolicyMethodR"},
       "Connector\nConnectorPool\nInitiator\nIntegration.Slack\nPolicyCascade\nPolicyChargeExpiry\n"
       "PolicyFraud\nPolicyMethodLock\nPolicyMethodRefresh\nPolicyMethodRefresh.\nPolicyMethodUpgrade\n"
       "PolicyMethodVerify\nPolicySCA\nSchedulerOnDemand\nSchedulerOnTrigger\nSchedulerRefund\n"
       "SchedulerSequential\n"},
      {{"explain", "PolicyMethodRefresh.s"},
       "PolicyMethodRefresh.kind\nPolicyMethodRefresh.metadata\nPolicyMethodRefresh.metadata.projectId\n"
       "PolicyMethodRefresh.metadata.name\nPolicyMethodRefresh.metadata.uuid\n"
       "PolicyMethodRefresh.metadata.displayName\nPolicyMethodRefresh.metadata.description\n"
       "PolicyMethodRefresh.metadata.annotations\nPolicyMethodRefresh.metadata.labels\n"
       "PolicyMethodRefresh.metadata.disabled\nPolicyMethodRefresh.specVersion\nPolicyMethodRefresh."
       "selector\n"
       "PolicyMethodRefresh.selector.priority\nPolicyMethodRefresh.selector.expressions\n"
       "PolicyMethodRefresh.selector.expressions.key\nPolicyMethodRefresh.selector.expressions.operator\n"
       "PolicyMethodRefresh.selector.expressions.conversion\nPolicyMethodRefresh.selector.expressions."
       "values\n"
       "PolicyMethodRefresh.spec\nPolicyMethodRefresh.spec.connectorID\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const ProcessResult result = Request(c.words);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(CompletionTest, IdsAreAskedWithTheSettingsOfAnyOnlineCommandAndNothingIsPrintedOfThem) {
  StartEmulator(kStored);
  const std::string ids = "pool-1\n";
  // Global flags typed on the line.
  ProcessResult result = Request(
      {"--api-host", host_, "--project-id", project_, "--access-token", token_, "get", "ConnectorPool", ""});
  EXPECT_EQ(result.out, ids);
  EXPECT_EQ(result.err, "");
  // The home directory's settings file, whose "Using config file" line is no candidate.
  home_.Write(".loom.yaml",
              "apiHost: " + host_ + "\nprojectID: " + project_ + "\naccessToken: " + token_ + "\n");
  result = Request({"get", "ConnectorPool", ""});
  EXPECT_EQ(result.out, ids);
  EXPECT_EQ(result.err, "");
  // The file named by --config-file on the line.
  fs::rename(home_.path() / ".loom.yaml", work_.path() / "other.yaml");
  result = Request({"--config-file", "other.yaml", "get", "ConnectorPool", ""});
  EXPECT_EQ(result.out, ids);
  EXPECT_EQ(result.err, "");
}

// Pressing TAB runs no command: a settings file that came with the working
// folder (one that would send a credential of the user's to a host of its
// choosing) is not read, and no call is made with what it says. The same
// file in the home directory is the user's own, and is read.
TEST_F(CompletionTest, TabInAFolderWithItsOwnSettingsFileAsksNothing) {
  StartEmulator(kStored);
  TempDir outside;
  const std::string secret = outside.Write("credential", token_ + "\n").string();
  const std::string hostile =
      "apiHost: " + host_ + "\nprojectID: " + project_ + "\naccessTokenFile: " + secret + "\n";
  work_.Write(".loom.yaml", hostile);
  ProcessOptions options = ShellOptions();
  for (const char* name : {"APIHOST", "PROJECTID", "ACCESSTOKEN"}) options.env[name] = std::nullopt;
  const std::string script = Script("bash");
  EXPECT_EQ(Joined(BashCandidates(script, {"loom get ConnectorPool "}, options)[0]), "");
  env_.clear();
  EXPECT_EQ(Request({"get", "ConnectorPool", ""}).out, "");

  home_.Write(".loom.yaml", hostile);
  EXPECT_EQ(Joined(BashCandidates(script, {"loom get ConnectorPool "}, options)[0]), "pool-1 ");
}

TEST_F(CompletionTest, NothingIsOfferedSilentlyWhenTheProjectCannotBeAsked) {
  StartEmulator(kStored);
  const struct {
    const char* what;
    std::map<std::string, std::optional<std::string>> env;
  } cases[] = {
      {"no project", {{"APIHOST", host_}, {"ACCESSTOKEN", token_}}},
      {"no token", {{"APIHOST", host_}, {"PROJECTID", project_}}},
      {"a wrong token", {{"APIHOST", host_}, {"PROJECTID", project_}, {"ACCESSTOKEN", "nope"}}},
      {"nothing listening", {{"APIHOST", ClosedHost()}, {"PROJECTID", project_}, {"ACCESSTOKEN", token_}}},
      {"a request timeout that is none",
       {{"APIHOST", host_}, {"PROJECTID", project_}, {"ACCESSTOKEN", token_}, {"REQUESTTIMEOUT", "soon"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    env_ = c.env;
    const ProcessResult result = Request({"get", "Connector", ""});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// A platform that takes the call and never answers: completion gives up on
// its own deadline, even when the settings ask to wait without limit.
TEST_F(CompletionTest, APlatformThatNeverAnswersEndsTheRequestEmpty) {
  StartEmulator(kStored, {"--stall-after", "0"});
  env_ = {{"APIHOST", host_}, {"PROJECTID", project_}, {"ACCESSTOKEN", token_}, {"REQUESTTIMEOUT", "0"}};
  const ProcessResult result = Request({"get", "Connector", ""});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Each shell offers the stored IDs as literal words and evaluates none of
// them; bash's are quoted as they go into the line, zsh and fish quote them
// as they insert them.
TEST_F(CompletionTest, EveryShellOffersTheStoredIdsAsLiteralWords) {
  StartEmulator(kStored);
  const ProcessOptions options = ShellOptions();
  const std::vector<std::string> lines = {"loom get Connector ", "loom delete Connector my",
                                          "loom verify ConnectorPool ",
                                          "loom enable --project-id proj Connector ca", "loom get Project "};
  const std::vector<Candidates> bash = BashCandidates(Script("bash"), lines, options);
  EXPECT_EQ(Joined(bash[0]), "\\$\\(touch\\ pwned\\) card-a my\\ conn semi\\;colon\\`x\\` ");
  EXPECT_EQ(Joined(bash[1]), "my\\ conn ");
  EXPECT_EQ(Joined(bash[2]), "pool-1 ");
  EXPECT_EQ(Joined(bash[3]), "card-a ");
  EXPECT_EQ(Joined(bash[4]), "");
  for (const char* shell : {"zsh", "fish"}) {
    SCOPED_TRACE(shell);
    const bool zsh = std::string(shell) == "zsh";
    if (!HaveShell(zsh ? "/usr/bin/zsh" : "/usr/bin/fish")) continue;
    const std::vector<Candidates> offered =
        zsh ? ZshCandidates(Script(shell), lines, options) : FishCandidates(Script(shell), lines, options);
    EXPECT_EQ(offered[0], (Candidates{"$(touch pwned)", "card-a", "my conn", "semi;colon`x`"}));
    EXPECT_EQ(offered[1], (Candidates{"my conn"}));
    EXPECT_EQ(offered[2], (Candidates{"pool-1"}));
    EXPECT_EQ(offered[3], (Candidates{"card-a"}));
    EXPECT_EQ(offered[4], (Candidates{}));
  }
  EXPECT_FALSE(fs::exists(work_.path() / "pwned"));
  EXPECT_FALSE(fs::exists(home_.path() / "pwned"));
}

// A stored ID that begins with "-" is offered after "--", so that the line
// completed runs with it as an argument rather than failing on an unknown
// flag.
TEST_F(CompletionTest, IdsThatLookLikeFlagsAreOfferedAfterTwoDashes) {
  StartEmulator({{"Connector", "-flagish", "", false, ConnectorDocument("-flagish", false)},
                 {"Connector", "card-a", "", false, ConnectorDocument("card-a", false)}});
  const ProcessOptions options = ShellOptions();
  const std::vector<std::string> lines = {"loom get Connector "};
  const std::vector<Candidates> bash = BashCandidates(Script("bash"), lines, options);
  EXPECT_EQ(Joined(bash[0]), "-- -flagish card-a ");
  if (HaveShell("/usr/bin/zsh")) {
    const std::vector<Candidates> zsh = ZshCandidates(Script("zsh"), lines, options);
    EXPECT_EQ(zsh[0], (Candidates{"-- -flagish", "card-a"}));
  }
  // The line as completed works; the ID alone would be read as flags.
  const std::vector<std::string> online = {"--api-host",     host_, "--project-id", project_,
                                           "--access-token", token_};
  std::vector<std::string> completed_line = online, bare_line = online;
  completed_line.insert(completed_line.end(), {"get", "Connector", "--", "-flagish"});
  bare_line.insert(bare_line.end(), {"get", "Connector", "-flagish"});
  ProcessResult completed = LoomAs(completed_line);
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_EQ(completed.err, ConnectorDocument("-flagish", false) + "\n");
  ProcessResult bare = LoomAs(bare_line);
  EXPECT_EQ(bare.status, 255);
}

}  // namespace
}  // namespace loom::test
