// `loom health`, `verify` and `match` run as a user would, against loom-emulator.
#include "online_fixture.h"

namespace loom::test {
namespace {

// Runs three commands against an emulator and compares standard output, standard error and exit
// status with exact text. Health and verify report on standard error, while match prints its table
// on standard output. Where the emulator's flags differ between cases, each case starts its own
// before running the command; the match cases share one, since they only read the same stored
// items. Tests of checks made before connecting use an endpoint where nothing listens, so that a
// call made too early would end in a different error. Verify's expected text is built from the
// result itself, because the key in it is generated.
const std::string kConnecting = "Connecting to project \"proj\"\n";

class HealthVerifyMatchTest : public OnlineTest {};

// A failed check fails the command (so that `loom health && loom apply`
// means what it says), with its own line and no "Error:" line after it.
TEST_F(HealthVerifyMatchTest, HealthReportsWhatTheEndpointAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> emulator_flags;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"working endpoint and credentials", {}, kConnecting + "Connection successful\n", 0},
      {"ping answered in other letter case",
       {"--ping-reply", "health check"},
       kConnecting + "Invalid API ping response: health check\n",
       255},
      // The platform's answer is shown, not sent to the terminal.
      {"ping answered with control characters",
       {"--ping-reply", "\x1b[2J\x1b]0;owned\x07"},
       kConnecting + "Invalid API ping response: \\u001b[2J\\u001b]0;owned\\u0007\n",
       255},
      // The ping passes; the test listing after it is refused.
      {"credentials refused by the listing",
       {"--fail-with", "Unauthenticated", "--fail-after", "1"},
       kConnecting + "Connection failed. Check credentials.\n",
       255},
      {"listing fails for another reason",
       {"--fail-with", "Unavailable", "--fail-after", "1"},
       kConnecting + "Connection failed. Check credentials.\n",
       255},
  };
  for (const Case& c : cases) {
    // No configurations are stored, so the successful case also shows that an empty listing counts
    // as a working connection.
    StartEmulator({}, c.emulator_flags);
    // The extra argument is accepted and changes nothing.
    ProcessResult result = Loom({"health", "ignored"});
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
  }
}

TEST_F(HealthVerifyMatchTest, HealthNeedsBothCredentialsBeforeConnecting) {
  const std::string closed = ClosedHost();
  // With both credentials absent, the project ID is the one reported, so it is checked first; the
  // token is named only once a project ID is given.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"health", "--api-host", closed}, "no project ID available"},
      {{"health", "--api-host", closed, "--access-token", "tok"}, "no project ID available"},
      {{"health", "--api-host", closed, "--project-id", "proj"}, "no access token available"},
  };
  for (const auto& [args, error] : cases) {
    // The arguments spell out the endpoint and whichever credential is present, since the point is
    // what happens when one is left out.
    ProcessResult result = LoomAs(args);
    EXPECT_EQ(result.out, HelpOf("health")) << error;
    EXPECT_EQ(result.err, "Error: " + error + "\n");
    EXPECT_EQ(result.status, 255);
  }
}

// A token refused at the ping itself ends with the call's own status and text, unlike a refusal at
// the later listing, which gives the fixed "Connection failed" line. The connecting line is
// printed before the ping, so it appears here too.
TEST_F(HealthVerifyMatchTest, HealthEndsWithTheErrorOfARefusedPing) {
  StartEmulator();
  ProcessResult refused =
      LoomAs({"health", "--api-host", host_, "--project-id", "proj", "--access-token", "x"});
  EXPECT_EQ(refused.err,
            kConnecting + "Error: rpc error: code = Unauthenticated desc = invalid access token\n");
  EXPECT_EQ(refused.status, 255);
}

// The report's lines as the emulator answers for `key`.
std::string Report(const std::string& key, const std::string& failure_type) {
  // Only the key and the failure type vary. The request ID is fixed text, which fits because the
  // caller starts a new emulator for each case.
  return "Configuration Verification Result\n"
         "   Request ID: req-000001\n"
         "   Verification Key : " +
         key +
         "\n"
         "   Response Code: 00\n"
         "   Merchant Message: connection verified by the emulator\n"
         "   Failure Type: " +
         failure_type +
         "\n"
         "   Category: RESPONSE_CATEGORY_CONNECTIVITY\n"
         "   Error Type: RESPONSE_ERROR_NONE\n"
         "   Originating Code: emulator\n";
}

// The verification key the emulator put in a report (a hash, 16 hex digits).
std::string KeyIn(const std::string& report) {
  // This must match the label in Report exactly, including the space before the colon.
  const std::string label = "   Verification Key : ";
  size_t at = report.find(label);
  // Without this return, adding the label's 22 characters to npos would wrap round to 21 and yield
  // unrelated text instead of an empty key.
  if (at == std::string::npos) return "";
  // A key shorter than 16 digits would bring the line feed after it into the result, which the
  // caller's check for hex digits catches; a longer one leaves digits over and fails the
  // comparison of the whole report.
  return report.substr(at + label.size(), 16);
}

TEST_F(HealthVerifyMatchTest, VerifyPrintsThePlatformsReport) {
  const StoredConfiguration connector{"Connector", "my-conn", "", false, ConnectorDocument("my-conn", false)};
  struct Case {
    const char* name;
    std::vector<std::string> emulator_flags;
    std::string failure_type;  // empty: no detail
  };
  // A failure type with a declared name is printed by name, even for zero; 42 has none, so the
  // number itself is expected.
  const Case cases[] = {
      {"full detail", {}, "FAILURE_TYPE_NONE"},
      {"undeclared failure type", {"--verify-failure-type", "42"}, "42"},
      {"failure type zero", {"--verify-failure-type", "0"}, "FAILURE_TYPE_INVALID"},
      {"no detail", {"--verify-without-detail"}, ""},
  };
  for (const Case& c : cases) {
    StartEmulator({connector}, c.emulator_flags);
    ProcessResult result = Loom({"verify", "Connector", "my-conn"});
    const std::string key = KeyIn(result.err);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    // An empty key passes the digit check above, since there is nothing in it to find, so the
    // length has to be checked as well.
    EXPECT_EQ(key.size(), 16u) << result.err;
    // Without detail the report stops after the key line: everything from the response code on is
    // left out, not printed empty.
    const std::string expected =
        c.failure_type.empty()
            ? "Configuration Verification Result\n   Request ID: req-000001\n   Verification Key : " + key +
                  "\n"
            : Report(key, c.failure_type);
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err, expected) << c.name;
    // The status is 0 for each failure type: receiving a report is what counts as success here.
    EXPECT_EQ(result.status, 0) << c.name;
  }
}

TEST_F(HealthVerifyMatchTest, VerifyChecksItsArgumentsBeforeConnecting) {
  host_ = ClosedHost();
  struct Case {
    std::vector<std::string> args;
    bool help;
    std::string error;
  };
  // One or three arguments bring the help as well as the error. A project kind, recognised here in
  // capitals, has the right number of arguments, so it gets the error alone.
  const Case cases[] = {
      {{"verify", "Connector"}, true, "you must specify a kind and ID"},
      {{"verify", "Connector", "a", "b"}, true, "you must specify a kind and ID"},
      {{"verify", "PROJECT", "x"}, false, "cannot verify kind: Project configs"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, c.help ? HelpOf("verify") : "") << c.error;
    EXPECT_EQ(result.err, "Error: " + c.error + "\n");
    EXPECT_EQ(result.status, 255);
  }
}

// No arguments at all are not refused locally, unlike one or three: the request is sent with both
// fields empty, and the error is the emulator's answer.
TEST_F(HealthVerifyMatchTest, VerifyWithoutArgumentsSendsEmptyKindAndID) {
  StartEmulator();
  ProcessResult result = Loom({"verify"});
  EXPECT_EQ(result.err,
            "Error: rpc error: code = NotFound desc = no configuration of kind \"\" with ID \"\"\n");
  EXPECT_EQ(result.status, 255);
}

TEST_F(HealthVerifyMatchTest, MatchListsWhatAppliesLeavingOutProjectItems) {
  StartEmulator({
      {"Connector", "card-a", "first connector", false, "{}"},
      {"Project", "my-project", "the project", false, "{}"},
      {"SchedulerRefund", "refunds", "nightly refunds", true, "{}"},
  });
  // Columns are as wide as their longest cell plus a space on each side: SchedulerRefund has 15
  // characters, hence 17 dashes. The refunds row alone gives the same widths, so this header also
  // serves the case that lists only that row.
  const std::string header =
      "+---+-----------------+---------+----------+-----------------+\n"
      "| # |      KIND       |   ID    | DISABLED |   DESCRIPTION   |\n"
      "+---+-----------------+---------+----------+-----------------+\n";
  const std::string connector = "| 1 | Connector       | card-a  |          | first connector |\n";
  const std::string border = "+---+-----------------+---------+----------+-----------------+\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Rows are numbered before project items are dropped: the project is second, so refunds keeps
  // number 3 and the gap shows. Asking for SchedulerRefund narrows the list before numbering, so
  // the same item becomes 1. With no rows left, the columns shrink to their headings and the
  // command still succeeds.
  const Case cases[] = {
      {{"match"},
       header + connector + "| 3 | SchedulerRefund | refunds | DISABLED | nightly refunds |\n" + border},
      {{"match", "ch_123"},
       header + connector + "| 3 | SchedulerRefund | refunds | DISABLED | nightly refunds |\n" + border},
      {{"match", "ch_123", "SchedulerRefund", "ignored"},
       header + "| 1 | SchedulerRefund | refunds | DISABLED | nightly refunds |\n" + border},
      // No kind is refused; project items are still left out.
      {{"match", "ch_123", "Project"},
       "+---+------+----+----------+-------------+\n"
       "| # | KIND | ID | DISABLED | DESCRIPTION |\n"
       "+---+------+----+----------+-------------+\n"
       "+---+------+----+----------+-------------+\n"},
      {{"match", "ch_123", "Nothing"},
       "+---+------+----+----------+-------------+\n"
       "| # | KIND | ID | DISABLED | DESCRIPTION |\n"
       "+---+------+----+----------+-------------+\n"
       "+---+------+----+----------+-------------+\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, c.out) << c.args.size();
    EXPECT_EQ(result.err, "") << c.args.size();
    EXPECT_EQ(result.status, 0) << c.args.size();
  }
}

}  // namespace
}  // namespace loom::test
