/*
 * Runs the online commands' operations against a scripted fake service and compares the calls
 * made, both output streams and the returned error with expected values. Tests are tables of Case
 * rows that Check works through: it makes a new FakeConfigState, lets the row's script fill it,
 * and passes the runner an opener for that state. Small factories such as List and Disable bind a
 * command's options so that the runners share one signature. The backup tests also move into a
 * temporary directory, because that command writes files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/call_error.h"
#include "cmd/commands.h"
#include "support/fake_config_service.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::FakeConfigService;
using test::FakeConfigState;

// An online command's run operation, its options bound, taking the opener of its service.
using OnlineRunner =
    std::function<Expected<void>(CommandRun&, const RunContext&, const ConfigServiceOpener&)>;

// The token is a marker: no output may show it.
constexpr const char* kToken = "token-27182818";

// A policy as the platform stores it.
const std::string kStored = R"({"kind":"PolicyChargeExpiry","metadata":{"name":"p1"},"specVersion":"v1",)"
                            R"("spec":{"timeout":60000000000,"attempts":2}})";

// The failure scripted wherever a call is to break; code 14 is printed by its gRPC name, giving
// "rpc error: code = Unavailable desc = connection refused".
Error Unavailable() { return CallError(14, "connection refused"); }

// One run of a command against the fake service, and what it should give.
struct Case {
  // Labels the row in failure output through SCOPED_TRACE.
  const char* what;
  OnlineRunner runner;
  std::vector<std::string> args;
  // Prepares the fake before the run; when left null the fake keeps its initial state.
  std::function<void(FakeConfigState&)> script = nullptr;
  // Left empty, it demands that no call was made, which is how the refusal rows show that a
  // command gave up before reaching the service.
  std::vector<std::string> calls = {};  // the calls made, in order
  std::string out = "";                 // standard output
  std::string err = "";                 // the command's own lines (standard error)
  std::string error = "";               // the error returned, empty for success
  bool usage = false;                   // whether the error is a wrong use, shown after the help
  std::string sent = "";                // text the one document applied holds, when one is
};

class OnlineCommandTest : public ::testing::Test {
 protected:
  // Supplies project, token and host as flags, so the settings store can stay at its default. The
  // health test blanks some of these to provoke refusals.
  OnlineCommandTest() {
    context_.global.ArgProjectID = "project-1";
    context_.global.ArgAccessToken = kToken;
    context_.global.ArgAPIHost = "127.0.0.1:1";
  }

  // Runs each case on a fresh fake service and checks every output.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The opener and this function work on the same state, so what the command did through the
      // service can be read back after the run.
      auto fake = std::make_shared<FakeConfigState>();
      if (c.script) c.script(*fake);
      Command command{.name = "test", .use = "test"};
      std::ostringstream out;
      std::ostringstream err;
      CommandRun run(command, c.args, "0.0.0-test-0", {.out = out, .err = err});
      const Expected<void> result = c.runner(run, context_, FakeConfigService::Opener(fake));
      // Calls and both streams are compared in full, even for rows that expect an error, so a row
      // that leaves them out requires them to be empty.
      EXPECT_EQ(fake->calls, c.calls);
      EXPECT_EQ(out.str(), c.out);
      EXPECT_EQ(err.str(), c.err);
      if (!c.sent.empty()) {
        // An assertion rather than an expectation, because the next line indexes the first
        // document. A failed assertion returns from Check, so the remaining rows do not run.
        ASSERT_EQ(fake->applied.size(), 1u);
        EXPECT_NE(fake->applied[0].find(c.sent), std::string::npos) << fake->applied[0];
      }
      // On success there is no error to look at, so the checks below are skipped.
      if (c.error.empty()) {
        EXPECT_TRUE(result) << result.error().message;
        continue;
      }
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message, c.error);
      EXPECT_EQ(result.error().show_help, c.usage);
      // Looks for the marker token in its own right, so a leak is reported as such and not just as
      // a wrong message.
      EXPECT_EQ(result.error().message.find(kToken), std::string::npos);
    }
  }

  RunContext context_;
};

// The format is captured by value because the runner is called long after this function has
// returned.
OnlineRunner List(std::string format = "table") {
  return [format](CommandRun& run, const RunContext& context, const ConfigServiceOpener& open) {
    return ListConfigurations(run, context, ListOptions{.outputFormat = format}, open);
  };
}

OnlineRunner Match(std::string format = "table") {
  return [format](CommandRun& run, const RunContext& context, const ConfigServiceOpener& open) {
    return MatchConfigurations(run, context, MatchOptions{.outputFormat = format}, open);
  };
}

// Two policies around the project, which listings leave out.
void ScriptListing(FakeConfigState& fake, const std::string& kind) {
  // The fake keeps listings by requested kind, with an empty kind standing for a request for all
  // of them. The newline in the second policy's ID lets the tables check escaping.
  fake.listed.insert_or_assign(
      kind, std::vector<ConfigurationListItem>{{"PolicyChargeExpiry", "p1", "first", false},
                                               {"Project", "project-1", "", false},
                                               {"PolicyChargeExpiry", "p\n2", "", true}});
}

constexpr const char* kListingTable =
    "+---+--------------------+----------+----------+-------------+\n"
    "| # |        KIND        |    ID    | DISABLED | DESCRIPTION |\n"
    "+---+--------------------+----------+----------+-------------+\n"
    "| 1 | PolicyChargeExpiry | p1       |          | first       |\n"
    "| 3 | PolicyChargeExpiry | p\\u000a2 | DISABLED |             |\n"
    "+---+--------------------+----------+----------+-------------+\n";

TEST_F(OnlineCommandTest, ListAndMatchPrintTheStoredConfigurations) {
  // Two rows that pass "Project" fix an order: with a working connection the kind is refused
  // without a call, but when the connection cannot open, that error is the one returned. So the
  // service is opened before the kind is checked. In the match rows an omitted kind leaves two
  // spaces in the recorded call, "List  for charge-9", since the empty kind still has its place.
  Check({
      {.what = "list, all kinds",
       .runner = List(),
       .args = {},
       .script = [](FakeConfigState& fake) { ScriptListing(fake, ""); },
       .calls = {"List "},
       .out = kListingTable},
      {.what = "list, one kind, for programs",
       .runner = List("json"),
       .args = {"PolicyChargeExpiry"},
       .script = [](FakeConfigState& fake) { ScriptListing(fake, "PolicyChargeExpiry"); },
       .calls = {"List PolicyChargeExpiry"},
       .out = "[\n"
              "  {\n"
              "    \"kind\": \"PolicyChargeExpiry\",\n"
              "    \"id\": \"p1\",\n"
              "    \"description\": \"first\",\n"
              "    \"disabled\": false\n"
              "  },\n"
              "  {\n"
              "    \"kind\": \"PolicyChargeExpiry\",\n"
              "    \"id\": \"p\\n2\",\n"
              "    \"description\": \"\",\n"
              "    \"disabled\": true\n"
              "  }\n"
              "]\n"},
      {.what = "list, a project kind",
       .runner = List(),
       .args = {"Project"},
       .calls = {},
       .error = "cannot list kind: Project configs"},
      {.what = "list, a misspelt format",
       .runner = List("xml"),
       .args = {},
       .error = "unknown output format \"xml\": use one of table, json"},
      {.what = "list, the call fails",
       .runner = List(),
       .args = {},
       .script = [](FakeConfigState& fake) { fake.listed.insert_or_assign("", Unexpected(Unavailable())); },
       .calls = {"List "},
       .error = "rpc error: code = Unavailable desc = connection refused"},
      {.what = "list, the connection cannot open",
       .runner = List(),
       .args = {"Project"},
       .script = [](FakeConfigState& fake) { fake.open_error = Error("no connection to 127.0.0.1:1"); },
       .error = "no connection to 127.0.0.1:1"},
      {.what = "match, a charge and a kind",
       .runner = Match(),
       .args = {"charge-9", "PolicyChargeExpiry"},
       .script = [](FakeConfigState& fake) { ScriptListing(fake, "PolicyChargeExpiry"); },
       .calls = {"List PolicyChargeExpiry for charge-9"},
       .out = kListingTable},
      {.what = "match, a misspelt format",
       .runner = Match("yaml"),
       .args = {"charge-9"},
       .error = "unknown output format \"yaml\": use one of table, json"},
      {.what = "match, the call fails",
       .runner = Match(),
       .args = {"charge-9"},
       .script = [](FakeConfigState& fake) { fake.listed.insert_or_assign("", Unexpected(Unavailable())); },
       .calls = {"List  for charge-9"},
       .error = "rpc error: code = Unavailable desc = connection refused"},
  });
}

// Enabling and disabling are one operation with a flag, which is why the refusal of a project kind
// reads "disable/enable" for both.
OnlineRunner Disable(bool disable) {
  return [disable](CommandRun& run, const RunContext& context, const ConfigServiceOpener& open) {
    return SetConfigurationDisabled(run, context, disable, open);
  };
}

// The commands that act on one stored configuration, named by kind and ID.
TEST_F(OnlineCommandTest, GetDeleteEnableDisableAndVerifyActOnOneConfiguration) {
  // Shared by the rows that need p1 to exist. Rows that ask for p9 go without it and expect the
  // fake's NotFound error.
  const auto stored = [](FakeConfigState& fake) {
    fake.stored.insert_or_assign("PolicyChargeExpiry/p1", kStored);
  };
  ConnectionReport report{.RequestID = "req-1",
                          .VerificationKey = "",
                          .Response = ResponseDetailReport{.ResponseCode = "00",
                                                           .ConsumerMessage = "fine\x1b[2J",
                                                           .MerchantMessage = "",
                                                           .FailureType = "FAILURE_TYPE_NONE",
                                                           .Category = "7",
                                                           .ErrorType = "ERROR_TYPE_NONE",
                                                           .OriginatingCode = ""}};
  // A wrong number of arguments is a usage error and shows the help, while a project kind is a
  // plain error; neither makes a call. Disable and enable first get the stored document and then
  // apply a changed copy, so an ID that is not stored stops after the Get. kStored has no disabled
  // field, yet enabling must send "disabled":false explicitly.
  Check({
      {.what = "get",
       .runner = GetConfiguration,
       .args = {"PolicyChargeExpiry", "p1"},
       .script = stored,
       .calls = {"Get PolicyChargeExpiry/p1"},
       .err = kStored + "\n"},
      {.what = "get, one argument",
       .runner = GetConfiguration,
       .args = {"PolicyChargeExpiry"},
       .error = "required arguments not supplied",
       .usage = true},
      {.what = "get, a project kind",
       .runner = GetConfiguration,
       .args = {"Project", "project-1"},
       .error = "cannot get kind: Project configs"},
      {.what = "get, nothing stored",
       .runner = GetConfiguration,
       .args = {"PolicyChargeExpiry", "p9"},
       .calls = {"Get PolicyChargeExpiry/p9"},
       .error = "rpc error: code = NotFound desc = no configuration PolicyChargeExpiry/p9"},

      {.what = "delete",
       .runner = DeleteConfiguration,
       .args = {"PolicyChargeExpiry", "p1"},
       .calls = {"Delete PolicyChargeExpiry/p1"},
       .err = "Configuration deleted\n"},
      {.what = "delete, three arguments",
       .runner = DeleteConfiguration,
       .args = {"PolicyChargeExpiry", "p1", "p2"},
       .error = "you must specify a kind and ID",
       .usage = true},
      {.what = "delete, a project kind",
       .runner = DeleteConfiguration,
       .args = {"Project", "project-1"},
       .error = "cannot delete kind: Project configs"},
      {.what = "delete, refused by the platform",
       .runner = DeleteConfiguration,
       .args = {"PolicyChargeExpiry", "p1"},
       .script =
           [](FakeConfigState& fake) {
             fake.delete_answers.push_back(ConfigurationResult{false, "in use\nby x"});
           },
       .calls = {"Delete PolicyChargeExpiry/p1"},
       .error = "in use\\u000aby x"},
      {.what = "delete, the call fails",
       .runner = DeleteConfiguration,
       .args = {"PolicyChargeExpiry", "p1"},
       .script = [](FakeConfigState& fake) { fake.delete_answers.push_back(Unexpected(Unavailable())); },
       .calls = {"Delete PolicyChargeExpiry/p1"},
       .error = "rpc error: code = Unavailable desc = connection refused"},

      {.what = "disable",
       .runner = Disable(true),
       .args = {"PolicyChargeExpiry", "p1"},
       .script = stored,
       .calls = {"Get PolicyChargeExpiry/p1", "Apply"},
       .err = "Config PolicyChargeExpiry p1 DISABLED\n",
       .sent = "\"disabled\":true"},
      {.what = "enable",
       .runner = Disable(false),
       .args = {"PolicyChargeExpiry", "p1"},
       .script = stored,
       .calls = {"Get PolicyChargeExpiry/p1", "Apply"},
       .err = "Config PolicyChargeExpiry p1 ENABLED\n",
       .sent = "\"disabled\":false"},
      {.what = "disable, one argument",
       .runner = Disable(true),
       .args = {"PolicyChargeExpiry"},
       .error = "required arguments not supplied: kind id",
       .usage = true},
      {.what = "enable, a project kind",
       .runner = Disable(false),
       .args = {"Project", "project-1"},
       .error = "cannot disable/enable kind: Project configs"},
      {.what = "disable, nothing stored",
       .runner = Disable(true),
       .args = {"PolicyChargeExpiry", "p9"},
       .calls = {"Get PolicyChargeExpiry/p9"},
       .error = "rpc error: code = NotFound desc = no configuration PolicyChargeExpiry/p9"},
      {.what = "enable, refused by the platform",
       .runner = Disable(false),
       .args = {"PolicyChargeExpiry", "p1"},
       .script =
           [](FakeConfigState& fake) {
             // The document has to be stored as well, or the Get would fail and the refusal of the
             // Apply would never be reached.
             fake.stored.insert_or_assign("PolicyChargeExpiry/p1", kStored);
             fake.apply_answers.push_back(ConfigurationResult{false, "locked\r"});
           },
       .calls = {"Get PolicyChargeExpiry/p1", "Apply"},
       .error = "locked\\u000d"},

      {.what = "verify",
       .runner = VerifyConnection,
       .args = {"Connector", "c1"},
       .script = [report](FakeConfigState& fake) { fake.verified.insert_or_assign("Connector/c1", report); },
       .calls = {"Verify Connector/c1"},
       .err = "Configuration Verification Result\n"
              "   Request ID: req-1\n"
              "   Response Code: 00\n"
              "   Consumer Message: fine\\u001b[2J\n"
              "   Failure Type: FAILURE_TYPE_NONE\n"
              "   Category: 7\n"
              "   Error Type: ERROR_TYPE_NONE\n"},
      {.what = "verify, the project's own connection",
       .runner = VerifyConnection,
       .args = {},
       .script =
           [](FakeConfigState& fake) {
             // The key is kind, slash, ID; with no arguments both are empty and just the slash is
             // left. Without a response or a request ID, the verification key is the one detail
             // printed under the heading.
             fake.verified.insert_or_assign(
                 "/", ConnectionReport{.RequestID = "", .VerificationKey = "k", .Response = std::nullopt});
           },
       .calls = {"Verify /"},
       .err = "Configuration Verification Result\n"
              "   Verification Key : k\n"},
      {.what = "verify, one argument",
       .runner = VerifyConnection,
       .args = {"Connector"},
       .error = "you must specify a kind and ID",
       .usage = true},
      {.what = "verify, a project kind",
       .runner = VerifyConnection,
       .args = {"Project", "project-1"},
       .error = "cannot verify kind: Project configs"},
      {.what = "verify, the call fails",
       .runner = VerifyConnection,
       .args = {"Connector", "c1"},
       .script =
           [](FakeConfigState& fake) {
             // An entry can hold an error in place of a report, which makes the Verify call itself
             // fail.
             fake.verified.insert_or_assign("Connector/c1", Unexpected(Unavailable()));
           },
       .calls = {"Verify Connector/c1"},
       .error = "rpc error: code = Unavailable desc = connection refused"},
  });
}

// Health fails when either check does, saying why in a line of its own.
TEST_F(OnlineCommandTest, HealthPingsThenListsAKindNoProjectHas) {
  // Scripts both checks to pass: the ping returns the text it was sent, and the listing succeeds
  // with no items. An empty listing counts as healthy because the point is that the call was
  // accepted.
  const auto healthy = [](FakeConfigState& fake) {
    fake.ping_answer = std::string("Health Check");
    fake.listed.insert_or_assign("healthtestfakekind", std::vector<ConfigurationListItem>{});
  };
  // The order matters: the listing follows a good ping, so rows whose ping goes wrong expect the
  // Ping call alone.
  const std::vector<std::string> both = {"Ping Health Check", "List healthtestfakekind"};
  // The three failures differ in what they show. A wrong ping answer and a refused listing each
  // add a line and return a short error, whereas a ping that fails outright returns its rpc error
  // with nothing after the "Connecting" line.
  Check({
      {.what = "healthy",
       .runner = CheckHealth,
       .args = {},
       .script = healthy,
       .calls = both,
       .err = "Connecting to project \"project-1\"\nConnection successful\n"},
      {.what = "a ping answered wrongly",
       .runner = CheckHealth,
       .args = {},
       .script = [](FakeConfigState& fake) { fake.ping_answer = std::string("Health\nCheck"); },
       .calls = {"Ping Health Check"},
       .err = "Connecting to project \"project-1\"\nInvalid API ping response: Health\\u000aCheck\n",
       .error = "invalid API ping response"},
      {.what = "the credentials refused",
       .runner = CheckHealth,
       .args = {},
       .script =
           [](FakeConfigState& fake) {
             // The ping must succeed here for the listing to be tried. The listing's own text,
             // "bad token", appears in neither the output nor the error; the user is told to check
             // the credentials instead.
             fake.ping_answer = std::string("Health Check");
             fake.listed.insert_or_assign("healthtestfakekind", Unexpected(CallError(16, "bad token")));
           },
       .calls = both,
       .err = "Connecting to project \"project-1\"\nConnection failed. Check credentials.\n",
       .error = "connection failed"},
      {.what = "the ping fails",
       .runner = CheckHealth,
       .args = {},
       .script = [](FakeConfigState& fake) { fake.ping_answer = Unexpected(Unavailable()); },
       .calls = {"Ping Health Check"},
       .err = "Connecting to project \"project-1\"\n",
       .error = "rpc error: code = Unavailable desc = connection refused"},
  });
  // The fake is scripted as healthy, so the blank project ID is the sole cause of failure. The
  // refusal comes before any call and before the "Connecting" line.
  context_.global.ArgProjectID = "";
  Check({{.what = "no project ID",
          .runner = CheckHealth,
          .args = {},
          .script = healthy,
          .error = "no project ID available",
          .usage = true}});
  // Puts the project ID back first, as otherwise the run would stop at that check and never get to
  // the token.
  context_.global.ArgProjectID = "project-1";
  context_.global.ArgAccessToken = "";
  Check({{.what = "no access token",
          .runner = CheckHealth,
          .args = {},
          .script = healthy,
          .error = "no access token available",
          .usage = true}});
}

// Runs each case in a folder of its own, where backup writes its folder.
class BackupTest : public OnlineCommandTest {
 protected:
  // The working directory belongs to the whole process, so it is remembered here and restored in
  // TearDown, before dir_ is destroyed.
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_cwd_); }

  // The entries below the working folder, "loom-<time>" shortened to "loom-*".
  std::vector<std::string> Written() const {
    // Lists folders as well as files, with paths relative to the scratch folder. The entries are
    // sorted because directory iteration has no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      std::string name = std::filesystem::relative(entry.path(), dir_.path()).string();
      const size_t time = name.find("loom-");
      if (time == 0) name.replace(5, 20, "*");
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // There is one folder per test, not per row, so rows passed to the same Check write side by side
  // and Written sees the files of them all.
  test::TempDir dir_;
  std::filesystem::path old_cwd_;
};

// The rows below leave references at false.
OnlineRunner Backup(bool references = false) {
  return [references](CommandRun& run, const RunContext& context, const ConfigServiceOpener& open) {
    return BackupConfigurations(run, context, BackupOptions{.references = references}, open);
  };
}

TEST_F(BackupTest, WritesEachStoredConfigurationIntoAFolderOfItsKind) {
  Check({{.what = "backup",
          .runner = Backup(),
          .args = {},
          .script =
              [](FakeConfigState& fake) {
                // With no kind argument the backup lists under the empty kind. Each ID listed is
                // then fetched by a Get of its own, so p1 needs a stored document too.
                fake.listed.insert_or_assign("", test::Listing("PolicyChargeExpiry", {"p1"}));
                fake.stored.insert_or_assign("PolicyChargeExpiry/p1", kStored);
              },
          .calls = {"List ", "Get PolicyChargeExpiry/p1"}}});
  // Three entries are expected because the time folder and the kind folder are counted along with
  // the file.
  EXPECT_EQ(Written(), (std::vector<std::string>{"loom-*", "loom-*/PolicyChargeExpiry",
                                                 "loom-*/PolicyChargeExpiry/p1.json"}));
}

TEST_F(BackupTest, RefusesAProjectKindAndStopsAtAFailedCall) {
  // The kind becomes part of a path, so "../up" is refused before any call; it would otherwise
  // lead out of the backup folder.
  Check({
      {.what = "a project kind",
       .runner = Backup(),
       .args = {"Project"},
       .error = "cannot backup kind: Project configs"},
      {.what = "a kind that is no plain file name",
       .runner = Backup(),
       .args = {"../up"},
       .error = "cannot backup kind \"../up\": a kind must be a plain file name"},
      {.what = "the listing fails",
       .runner = Backup(),
       .args = {"PolicyChargeExpiry"},
       .script =
           [](FakeConfigState& fake) {
             // Failing the listing rather than a Get means that the backup has begun but has no
             // document to write.
             fake.listed.insert_or_assign("PolicyChargeExpiry", Unexpected(Unavailable()));
           },
       .calls = {"List PolicyChargeExpiry"},
       .error = "rpc error: code = Unavailable desc = connection refused"},
  });
  // The refusals come before anything is written; the failed listing leaves
  // its partial folder, under a name that says so.
  const std::vector<std::string> written = Written();
  // One entry accounts for all three rows: the two refusals left nothing behind, and the partial
  // folder is itself empty, since anything inside it would be listed too.
  ASSERT_EQ(written.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The part after ".partial-" is left open.
  EXPECT_EQ(written[0].rfind("loom-*-PolicyChargeExpiry.partial-", 0), 0u) << written[0];
}

}  // namespace
}  // namespace loom
