// `loom apply` run as a user would, against loom-emulator on a free loopback port.
#include <algorithm>
#include <filesystem>

#include "online_fixture.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

// The name is pasted into the JSON twice without escaping. A test can therefore pass an escape
// sequence that only the reader of the document decodes, while a bare quote in the name would
// break the document.
std::string PolicyDocument(const std::string& name) {
  // The quote just before each `)"` belongs to the JSON, not to C++. With "alpha" the line reads
  // `"name": "alpha", "description": "policy alpha"`.
  return R"({
  "kind": "PolicyChargeExpiry",
  "metadata": {"name": ")" +
         name + R"(", "description": "policy )" + name + R"("},
  "specVersion": "v1",
  "selector": {"priority": 50, "expressions": []},
  "spec": {"timeout": 86400000000000, "attempts": 5}
}
)";
}

const std::string kProjectDocument =
    R"({"kind": "Project", "metadata": {"name": "my-project"}, "specVersion": "v1", "spec": {}})";

// Each test gets its own fixture object, so documents written by one test are not there when
// another runs a whole directory.
class ApplyTest : public OnlineTest {
 protected:
  // Returns the full path as text, because the expected status lines are built from the same
  // string that is given to -f.
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }

  // Kept apart from work_, where the settings file goes, so that a run with -d on this folder
  // finds only documents.
  TempDir docs_;
};

TEST_F(ApplyTest, SkipsTheProjectDocumentInBothPhasesAndAppliesTheOthersInOrder) {
  StartEmulator();
  std::string a = Write("a.json", PolicyDocument("alpha"));
  std::string b = Write("b.json", kProjectDocument);
  std::string c = Write("c.json", PolicyDocument("gamma"));
  // The names a, b and c put the project document between two policies, so the run must go on
  // after a skip in both phases.
  ProcessResult result = Loom({"apply", "-d", docs_.path().string()});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Validating:\n" + kOk + a + "\n" + kSkipFirst + b + "\n" + kOk + c + "\n" +
                            "Applying configs:\n" + kApplied + a + "\n" + kSkipSecond + b + "\n" + kApplied +
                            c + "\n");
  EXPECT_EQ(result.status, 0);
  // A key is the kind and the name joined by a slash. The project leaves none, which confirms that
  // the skip was more than a printed line.
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"PolicyChargeExpiry/alpha", "PolicyChargeExpiry/gamma"}));
  EXPECT_EQ(emulator_->Stop(), 0) << "the emulator stops cleanly on SIGTERM";
}

TEST_F(ApplyTest, OneInvalidFileAmongFiveSendsNothing) {
  StartEmulator();
  std::vector<std::string> paths;
  // Only "Three" breaks the rule. It stands in the middle, so the marks for "four" and "five" show
  // that validation goes on past a failure.
  const std::string names[] = {"one", "two", "Three", "four", "five"};  // a name must be lower case
  for (const std::string& name : names) paths.push_back(Write(name + ".json", PolicyDocument(name)));

  // Mixes both ways to give several files, a comma-separated list and a repeated flag. The
  // expected lines follow the order of the arguments across both.
  ProcessResult result =
      Loom({"apply", "-f", paths[0] + "," + paths[1], "-f", paths[2], "-f", paths[3], "-f", paths[4]});
  EXPECT_EQ(result.out, "");
  // There is no "Applying configs:" line: the error ends the run before the second phase starts,
  // so the valid files are not sent either.
  EXPECT_EQ(result.err, "Validating:\n" + kOk + paths[0] + "\n" + kOk + paths[1] + "\n" + kFail + paths[2] +
                            "\n" + "\t\tDefinition.MetaData.Name - Name must be a lowercase string\n" + kOk +
                            paths[3] + "\n" + kOk + paths[4] + "\n" +
                            "Error: no configs have been applied due to validation errors\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(StoredKeys().empty());
}

TEST_F(ApplyTest, OnlyProjectDocumentsMakeNoCall) {
  // Nothing listens at the endpoint: success shows that no call was made.
  std::string p1 = Write("p1.json", kProjectDocument);
  std::string p2 = Write("p2.json", kProjectDocument);
  ProcessResult result = LoomAs({"apply", "-f", p1, "-f", p2, "--api-host", ClosedHost()});
  EXPECT_EQ(result.err, "Validating:\n" + kSkipFirst + p1 + "\n" + kSkipFirst + p2 + "\n" +
                            "Applying configs:\n" + kSkipSecond + p1 + "\n" + kSkipSecond + p2 + "\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(ApplyTest, StopsAtTheFirstRefusalOrCallErrorWithoutRollback) {
  struct Case {
    std::vector<std::string> emulator_flags;
    std::string reason;
  };
  // Both cases let one configuration through and stop the second. They differ in the form of the
  // error: a refusal shows the emulator's own reason, a failed call shows the RPC status code and
  // description.
  const Case cases[] = {
      {{"--refuse-apply-after", "1"}, "apply refused: this emulator accepts only 1 configurations"},
      {{"--fail-with", "ResourceExhausted", "--fail-after", "1"},
       "rpc error: code = ResourceExhausted desc = failure scripted by --fail-with"},
  };
  std::string first = Write("1.json", PolicyDocument("first"));
  std::string second = Write("2.json", PolicyDocument("second"));
  std::string third = Write("3.json", PolicyDocument("third"));
  for (const Case& c : cases) {
    // Started anew for each case, since the flags differ and the count of accepted calls has to
    // begin again at zero.
    StartEmulator({}, c.emulator_flags);
    ProcessResult result = Loom({"apply", "-f", first, "-f", second, "-f", third});
    // The third file appears under "Validating:" but not after the error, which shows that
    // applying ended at the second.
    EXPECT_EQ(result.err, "Validating:\n" + kOk + first + "\n" + kOk + second + "\n" + kOk + third + "\n" +
                              "Applying configs:\n" + kApplied + first + "\n" +
                              "Error: failed to apply file: " + second + " error: " + c.reason + "\n");
    EXPECT_EQ(result.status, 255);
    // The store is compared only in the refusal case, where finding the first policy still there
    // shows that it was not rolled back.
    if (c.emulator_flags[0] == "--refuse-apply-after") {
      EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"PolicyChargeExpiry/first"}));
    }
  }
}

// The file is UTF-8, but the escape decodes to a lone surrogate: a name the
// platform could never list back, so the emulator refuses it and listings
// keep working.
TEST_F(ApplyTest, NameThatDecodesToInvalidUtf8IsRefused) {
  StartEmulator();
  // The raw string keeps the backslash, so the file holds the six ASCII characters of the escape
  // and not the byte 0x80.
  std::string doc = Write("a.json", PolicyDocument(R"(lone-\udc80)"));
  ProcessResult result = Loom({"apply", "-f", doc});
  // The file passes local validation with an OK mark. The name is turned down only in the second
  // phase, by the emulator's answer.
  EXPECT_EQ(result.err, "Validating:\n" + kOk + doc +
                            "\nApplying configs:\nError: failed to apply file: " + doc +
                            " error: configuration name is not UTF-8 text once decoded: it holds an unpaired "
                            "surrogate escape\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(StoredKeys(), std::vector<std::string>{});
}

// A file name holding controls is shown with them spelled out in the lines
// of both phases, so that it can neither forge a line nor act on the terminal.
TEST_F(ApplyTest, FileNamesAreShownWithTheirControlsSpelledOut) {
  StartEmulator();
  // The newline, tab and check mark imitate a status line of loom's own, ESC [2J would clear a
  // terminal, and 0xFF can never occur in UTF-8.
  std::string doc = Write("a\n\t\u2705  OK\tforged\x1b[2J\xFF.json", PolicyDocument("alpha"));
  const std::string shown =
      docs_.path().string() + "/a\\u000a\\u0009\u2705  OK\\u0009forged\\u001b[2J\\xff.json";
  ProcessResult result = Loom({"apply", "-f", doc});
  EXPECT_EQ(result.err, "Validating:\n" + kOk + shown + "\nApplying configs:\n" + kApplied + shown + "\n");
  EXPECT_EQ(result.status, 0);
  // Only the display is altered: the file is still opened under its real name and its policy is
  // stored.
  EXPECT_EQ(StoredKeys(), std::vector<std::string>{"PolicyChargeExpiry/alpha"});
}

TEST_F(ApplyTest, UnreachableEndpointEndsWithUnavailable) {
  std::string doc = Write("a.json", PolicyDocument("alpha"));
  ProcessResult result = LoomAs({"apply", "-f", doc, "--api-host", ClosedHost(), "--project-id", "p"});
  // Only the start is fixed, because the text after "desc = " comes from the RPC library and may
  // vary.
  const std::string expected_start = "Validating:\n" + kOk + doc + "\n" + "Applying configs:\n" +
                                     "Error: failed to apply file: " + doc +
                                     " error: rpc error: code = Unavailable desc = ";
  EXPECT_EQ(result.err.substr(0, expected_start.size()), expected_start) << result.err;
  // Only loom's own lines: the error is the last line, and nothing follows it.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 4) << result.err;
  EXPECT_EQ(result.err.back(), '\n');
  EXPECT_EQ(result.status, 255);
}

TEST_F(ApplyTest, RefusedCredentialsEndWithUnauthenticated) {
  StartEmulator();
  std::string doc = Write("a.json", PolicyDocument("alpha"));
  struct Case {
    std::string project;
    std::string token;
    std::string desc;
  };
  // Each case gets one of the two credentials wrong, so the description tells which of them was
  // rejected.
  const Case cases[] = {{"proj", "wrong", "invalid access token"}, {"other", "tok", "unknown project ID"}};
  for (const Case& c : cases) {
    ProcessResult result = LoomAs(
        {"apply", "-f", doc, "--api-host", host_, "--project-id", c.project, "--access-token", c.token});
    EXPECT_EQ(result.err, "Validating:\n" + kOk + doc + "\n" + "Applying configs:\n" +
                              "Error: failed to apply file: " + doc +
                              " error: rpc error: code = Unauthenticated desc = " + c.desc + "\n");
    EXPECT_EQ(result.status, 255);
  }
  // One emulator serves both cases, so a single look at the end covers them.
  EXPECT_TRUE(StoredKeys().empty());
}

TEST_F(ApplyTest, EmptyCredentialsAreSentAsEmptyMetadata) {
  // The emulator refuses a call that lacks either key, so this succeeds only
  // when both are sent with empty values.
  project_ = "";
  // Both values are emptied before the emulator starts, so that it is set up to expect empty ones.
  token_ = "";
  StartEmulator();
  std::string doc = Write("a.json", PolicyDocument("alpha"));
  ProcessResult result = LoomAs({"apply", "-f", doc, "--api-host", host_});
  EXPECT_EQ(result.err, "Validating:\n" + kOk + doc + "\n" + "Applying configs:\n" + kApplied + doc + "\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(ApplyTest, EndpointPrecedenceFlagOverEnvironmentOverSettingsFile) {
  StartEmulator();
  std::string doc = Write("a.json", PolicyDocument("alpha"));
  // The result reveals which source won: one address reaches the emulator, the other can only end
  // in Unavailable.
  const std::string closed = ClosedHost();
  // The file carries the credentials as well, so cases without credential flags can still succeed.
  auto settings = [this](const std::string& host) {
    return R"({"apiHost": ")" + host + R"(", "projectID": "proj", "accessToken": "tok"})";
  };
  struct Case {
    const char* name;
    std::string settings_file;  // written as .loom.json in the working directory; empty for none
    // Without a value APIHOST stays unset, which is not the same as setting it to an empty string.
    std::optional<std::string> env_host;
    std::vector<std::string> flags;
    bool reaches_emulator;
  };
  // Where two sources compete, they name different hosts. In the third case the file names the
  // emulator and APIHOST the closed port, so the failure proves that APIHOST was used.
  const Case cases[] = {
      {"APIHOST without a settings file", "", host_, {"--project-id", "proj", "--access-token", "tok"}, true},
      {"settings file", settings(host_), std::nullopt, {}, true},
      {"APIHOST over the settings file", settings(host_), closed, {}, false},
      {"--api-host over the settings file", settings(closed), std::nullopt, {"--api-host", host_}, true},
      {"--api-host over APIHOST", settings(closed), closed, {"--api-host", host_}, true},
      {"empty --api-host changes nothing", settings(host_), std::nullopt, {"--api-host", ""}, true},
  };
  for (const Case& c : cases) {
    // Removes the file left by the case before. When there is none, as in the first round, remove
    // just returns false.
    std::filesystem::remove(work_.path() / ".loom.json");
    std::string stdout_expected;
    if (!c.settings_file.empty()) {
      std::string path = work_.Write(".loom.json", c.settings_file).string();
      stdout_expected = "Using config file: " + path + "\n";
    }
    // Drops the APIHOST of the case before, which would otherwise override the settings file in
    // the next one.
    env_.clear();
    if (c.env_host) env_["APIHOST"] = *c.env_host;
    std::vector<std::string> args = {"apply", "-f", doc};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ProcessResult result = LoomAs(args);
    EXPECT_EQ(result.out, stdout_expected) << c.name;
    if (c.reaches_emulator) {
      EXPECT_EQ(result.err,
                "Validating:\n" + kOk + doc + "\n" + "Applying configs:\n" + kApplied + doc + "\n")
          << c.name;
      EXPECT_EQ(result.status, 0) << c.name;
    } else {
      EXPECT_NE(result.err.find("error: rpc error: code = Unavailable desc = "), std::string::npos) << c.name;
      EXPECT_EQ(result.status, 255) << c.name;
    }
  }
}

}  // namespace
}  // namespace loom::test
