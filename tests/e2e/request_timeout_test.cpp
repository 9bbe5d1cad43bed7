// Every online command gives up on a platform that takes a call and never
// answers, after --request-timeout (or REQUESTTIMEOUT, or requestTimeout in
// the settings file); a value that is not a duration is refused before any call.
#include <string>

#include "online_fixture.h"
#include "support/loopback_listener.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

const std::string kDeadline = "rpc error: code = DeadlineExceeded desc = context deadline exceeded";
const std::string kNotADuration = ": expected a duration such as 30s, 1m30s or 500ms, or 0 for no deadline\n";

struct CommandCase {
  std::vector<std::string> args;
  int answered;  // calls the emulator answers before it stalls
  std::string err;
};

void ExpectEnds(const ProcessResult& result, const std::string& err, const std::string& name) {
  EXPECT_EQ(result.out, "") << name;
  EXPECT_EQ(result.err, err) << name;
  EXPECT_EQ(result.status, 255) << name;
}

class RequestTimeoutTest : public OnlineTest {
 protected:
  // The emulator holding Connector "card", answering the first `answered`
  // calls and no other.
  void StartStalling(int answered) {
    StartEmulator({{"Connector", "card", "card", false, ConnectorDocument("card", false)}},
                  {"--stall-after", std::to_string(answered)});
  }

  std::string Document(const std::string& name = "card") {
    return docs_.Write(name + ".json", ConnectorDocument(name, false)).string();
  }

  // Runs each case with --request-timeout 100ms against an emulator that
  // answers the case's first calls and no other.
  void RunStalled(const std::vector<CommandCase>& cases) {
    std::optional<int> answering;
    for (const CommandCase& c : cases) {
      // An emulator that answers nothing stays so; one that answers is started anew.
      if (answering != 0 || c.answered != 0) StartStalling(c.answered);
      answering = c.answered;
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--request-timeout", "100ms"});
      ExpectEnds(Loom(args), c.err, c.args[0]);
    }
  }

  // Runs `list` with `flags`, REQUESTTIMEOUT set to `env` (unset when
  // absent) and a settings file in the working directory holding `settings`
  // (none when empty).
  ProcessResult ListWith(const std::optional<std::string>& env, const std::string& settings,
                         const std::vector<std::string>& flags) {
    std::filesystem::remove(work_.path() / ".loom.yaml");
    if (!settings.empty()) work_.Write(".loom.yaml", settings);
    env_.clear();
    if (env) env_["REQUESTTIMEOUT"] = *env;
    std::vector<std::string> args = {"list"};
    args.insert(args.end(), flags.begin(), flags.end());
    return Loom(args);
  }

  TempDir docs_;
};

TEST_F(RequestTimeoutTest, StoredConfigurationCommandsGiveUpOnACallNeverAnswered) {
  const std::string error = "Error: " + kDeadline + "\n";
  const std::vector<CommandCase> cases = {
      {{"list"}, 0, error},
      {{"get", "Connector", "card"}, 0, error},
      {{"delete", "Connector", "card"}, 0, error},
      {{"backup"}, 0, error},
      {{"enable", "Connector", "card"}, 0, error},
      // The fetch is answered; the apply that follows gets a deadline of its own.
      {{"disable", "Connector", "card"}, 1, error},
      {{"verify", "Connector", "card"}, 0, error},
      {{"match", "ch_1"}, 0, error},
      {{"health"}, 0, "Connecting to project \"proj\"\n" + error},
  };
  RunStalled(cases);
}

TEST_F(RequestTimeoutTest, FileCommandsNameTheFileWhoseCallWasNeverAnswered) {
  const std::string doc = Document();
  const std::string other = Document("other");
  const std::string validated = "Validating:\n" + kOk + doc + "\n" + kOk + other + "\n";
  RunStalled({
      {{"apply", "-f", doc, "-f", other},
       0,
       validated + "Applying configs:\nError: failed to apply file: " + doc + " error: " + kDeadline + "\n"},
      {{"diff", "-f", doc, "-f", other},
       0,
       validated + "Comparing with stored configs:\nError: failed to compare file: " + doc +
           " error: " + kDeadline + "\n"},
      // The first file is applied; the call for the second one is not answered.
      {{"apply", "-f", doc, "-f", other},
       1,
       validated + "Applying configs:\n" + kApplied + doc + "\nError: failed to apply file: " + other +
           " error: " + kDeadline + "\n"},
  });
}

// The call waits for a connection that never comes up rather than for an
// answer; the error reads the same.
TEST_F(RequestTimeoutTest, ServerThatNeverSpeaksEndsTheSameWay) {
  // Never started: connections are taken and never answered.
  LoopbackListener silent;
  host_ = std::string("127.0.0.1:").append(std::to_string(silent.port()));
  ExpectEnds(Loom({"list", "--request-timeout", "100ms"}), "Error: " + kDeadline + "\n", "list");
}

TEST_F(RequestTimeoutTest, TimeoutFromTheEnvironmentOrTheSettingsFile) {
  StartStalling(0);
  const std::string error = "Error: " + kDeadline + "\n";
  struct Case {
    const char* name;
    std::optional<std::string> env;  // REQUESTTIMEOUT
    std::string settings;            // .loom.yaml in the working directory; empty for none
    std::vector<std::string> flags;
  };
  const Case cases[] = {
      {"REQUESTTIMEOUT", "100ms", "", {}},
      {"settings file", std::nullopt, "requestTimeout: 100ms\n", {}},
      {"settings key in other letter case", std::nullopt, "RequestTimeout: 100ms\n", {}},
      {"REQUESTTIMEOUT over the settings file", "100ms", "requestTimeout: soon\n", {}},
      {"flag over REQUESTTIMEOUT", "soon", "", {"--request-timeout", "100ms"}},
      {"empty flag changes nothing", "100ms", "", {"--request-timeout", ""}},
  };
  for (const Case& c : cases) {
    ProcessResult result = ListWith(c.env, c.settings, c.flags);
    EXPECT_EQ(result.out,
              c.settings.empty() ? "" : "Using config file: " + (work_.path() / ".loom.yaml").string() + "\n")
        << c.name;
    EXPECT_EQ(result.err, error) << c.name;
    EXPECT_EQ(result.status, 255) << c.name;
  }
  // With --config-file the environment is not read, for this key as for the others.
  env_ = {{"REQUESTTIMEOUT", "soon"}};
  std::string named = work_.Write("timeout.yaml", "requestTimeout: 100ms\n").string();
  ProcessResult result = Loom({"list", "--config-file", named});
  EXPECT_EQ(result.out, "Using config file: " + named + "\n");
  EXPECT_EQ(result.err, error);
  EXPECT_EQ(result.status, 255);
}

// Refused before any call: nothing listens at the endpoint, so a call would
// end with Unavailable instead.
TEST_F(RequestTimeoutTest, ValueThatIsNoDurationIsRefusedByEveryOnlineCommand) {
  host_ = ClosedHost();
  const std::string doc = Document();
  const std::string error = "Error: invalid --request-timeout \"soon\"" + kNotADuration;
  const CommandCase cases[] = {
      {{"list"}, 0, error},
      {{"get", "Connector", "card"}, 0, error},
      {{"delete", "Connector", "card"}, 0, error},
      {{"backup"}, 0, error},
      {{"enable", "Connector", "card"}, 0, error},
      {{"disable", "Connector", "card"}, 0, error},
      {{"verify", "Connector", "card"}, 0, error},
      {{"match", "ch_1"}, 0, error},
      {{"health"}, 0, error},
      {{"apply", "-f", doc}, 0, "Validating:\n" + kOk + doc + "\nApplying configs:\n" + error},
      {{"diff", "-f", doc}, 0, "Validating:\n" + kOk + doc + "\nComparing with stored configs:\n" + error},
  };
  for (const CommandCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--request-timeout", "soon"});
    ExpectEnds(Loom(args), c.err, c.args[0]);
  }
  EXPECT_TRUE(std::filesystem::is_empty(work_.path())) << "backup created a directory";
}

TEST_F(RequestTimeoutTest, MalformedOrNegativeValuesAreRefusedNamingWhereTheyCameFrom) {
  host_ = ClosedHost();
  const std::string negative = ": a request timeout cannot be negative; 0 means no deadline\n";
  struct Case {
    const char* name;
    std::optional<std::string> env;  // REQUESTTIMEOUT
    std::string settings;            // .loom.yaml in the working directory; empty for none
    std::vector<std::string> flags;
    std::string err;
  };
  const Case cases[] = {
      {"negative flag",
       std::nullopt,
       "",
       {"--request-timeout", "-5s"},
       "invalid --request-timeout \"-5s\"" + negative},
      {"number without a unit",
       std::nullopt,
       "",
       {"--request-timeout", "30"},
       "invalid --request-timeout \"30\"" + kNotADuration},
      {"control characters spelled out",
       std::nullopt,
       "",
       {"--request-timeout", "5s\x1b[2J"},
       "invalid --request-timeout \"5s\\x1b[2J\"" + kNotADuration},
      {"REQUESTTIMEOUT", "1 minute", "", {}, "invalid requestTimeout setting \"1 minute\"" + kNotADuration},
      {"negative REQUESTTIMEOUT", "-1s", "", {}, "invalid requestTimeout setting \"-1s\"" + negative},
      // A YAML number is read as its text, which has no unit.
      {"settings file number",
       std::nullopt,
       "requestTimeout: 30\n",
       {},
       "invalid requestTimeout setting \"30\"" + kNotADuration},
  };
  for (const Case& c : cases) {
    ProcessResult result = ListWith(c.env, c.settings, c.flags);
    EXPECT_EQ(result.out,
              c.settings.empty() ? "" : "Using config file: " + (work_.path() / ".loom.yaml").string() + "\n")
        << c.name;
    EXPECT_EQ(result.err, "Error: " + c.err) << c.name;
    EXPECT_EQ(result.status, 255) << c.name;
  }
}

// Only a call whose own deadline passed gets the fixed text; a server's
// DeadlineExceeded keeps its own.
TEST_F(RequestTimeoutTest, ServerAnsweringDeadlineExceededKeepsItsText) {
  StartEmulator({}, {"--fail-with", "DeadlineExceeded"});
  ExpectEnds(Loom({"list"}),
             "Error: rpc error: code = DeadlineExceeded desc = failure scripted by --fail-with\n", "list");
}

TEST_F(RequestTimeoutTest, ZeroAndLongTimeoutsLetAnsweredCallsThrough) {
  StartEmulator({{"Connector", "card", "card", false, ConnectorDocument("card", false)}});
  // 2500000h is past what the clock can add to now: no deadline either.
  for (const char* timeout : {"0", "0s", "1m30s", "2500000h"}) {
    ProcessResult result = Loom({"get", "Connector", "card", "--request-timeout", timeout});
    EXPECT_EQ(result.err, ConnectorDocument("card", false) + "\n") << timeout;
    EXPECT_EQ(result.status, 0) << timeout;
  }
}

}  // namespace
}  // namespace loom::test
