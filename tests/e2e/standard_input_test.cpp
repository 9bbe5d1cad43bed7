// `-f -` run as a user would: validate, clean, apply and diff read one
// document from standard input, shown as "-" in their lines and reports.
// apply and diff send or compare the very bytes that were validated.

#include "offline_run.h"
#include "online_fixture.h"
#include "support/status_marks.h"

namespace loom::test {
namespace {

// Builds the policy as a single line of JSON with no newline at its end; the column and diff
// expectations below depend on that exact layout. The name is inserted without escaping, so it
// must hold no quotes or backslashes.
std::string Policy(const std::string& name, int attempts) {
  return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name +
         R"("},"specVersion":"v1","selector":{"priority":1},"spec":{"timeout":5,"attempts":)" +
         std::to_string(attempts) + "}}";
}

// What clean makes of Policy("expiry", 2) with --pretty=false: the same values, with the absent
// fields filled in as empty strings, nulls or false. A change to Policy's layout or values must be
// matched here.
const std::string kCleanedPolicy =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"","name":"expiry","displayName":"",)"
    R"("description":"","annotations":null,"labels":null,"disabled":false},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":null},"spec":{"timeout":5,"attempts":2}})";

// A kind that validate, clean and apply skip: the tests expect a skip line for it and status 0,
// not an error.
const std::string kProjectDocument = R"({"kind":"Project","metadata":{"name":"my-project"}})";

// One run of loom: input is what it gets on standard input, and out, err and status must match
// exactly.
struct InputCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

// Runs the cases in order in one shared directory, so a file written by one run would still be
// there for the next. The checks are EXPECTs, so a failing case does not stop those after it.
void ExpectRuns(const TempDir& dir, const std::vector<InputCase>& cases) {
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult r = LoomIn(dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(StandardInput, ValidateReadsOneDocumentShownAsDash) {
  TempDir dir;
  dir.Write("a.json", Policy("alpha", 2));
  // The upper-case letter makes the name invalid. In Policy's layout the text before the "name"
  // key is 41 characters long, which is why the github report below points at column 42.
  const std::string bad = Policy("Bad", 2);
  // An invalid document still ends with status 0, while input that cannot be parsed or read ends
  // with 255. The oversized input is 64 MiB plus one byte, just past the limit. A file such as
  // a.json may be named twice, but "-" may not, even when split between a comma list and another
  // -f; that error comes without the "Validating:" heading.
  ExpectRuns(
      dir,
      {
          {"valid", {"validate", "-f", "-"}, Policy("expiry", 2), "", "Validating:\n" + kOk + "-\n", 0},
          {"invalid, among files, in selection order",
           {"validate", "--jobs", "2", "-f", "a.json,-", "-f", "a.json"},
           bad,
           "",
           "Validating:\n" + kOk + "a.json\n" + kFail +
               "-\n\t\tDefinition.MetaData.Name - Name must be a lowercase string\n" + kOk + "a.json\n",
           0},
          {"a report names it as the lines do",
           {"validate", "--output", "github", "-f", "-"},
           bad,
           "::error file=-,line=1,col=42,title=Definition.MetaData.Name::Name must be a lowercase "
           "string\n",
           "",
           0},
          {"a project document",
           {"validate", "-f", "-"},
           kProjectDocument,
           "",
           "Validating:\n" + kSkipFirst + "-\n",
           0},
          {"nothing on it",
           {"validate", "-f", "-"},
           "",
           "",
           "Validating:\nError: failed to get info from file: - error: unexpected end of JSON input\n",
           255},
          {"bounded as a file is",
           {"validate", "-f", "-"},
           std::string((size_t{64} << 20) + 1, ' '),
           "",
           "Validating:\nError: failed to read file: - error: read -: file exceeds the limit of 64 MiB\n",
           255},
          {"named twice, nothing is read",
           {"validate", "-f", "-,a.json", "-f", "-"},
           Policy("expiry", 2),
           "",
           "Error: -f names standard input (-) more than once: it can be read only once\n",
           255},
      });
}

// Started with standard input closed, loom says so; the descriptor is not
// taken by a file loom opens, whose bytes `-f -` would then read.
TEST(StandardInput, ClosedStandardInputIsSaidToBeClosed) {
  TempDir dir;
  dir.Write("a.json", Policy("alpha", 2));
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.env["HOME"] = dir.path().string();
  options.env["NO_COLOR"] = "1";
  // Opening a file takes the lowest free descriptor, which is 0 once standard input is closed. The
  // second case therefore has a.json read first, with a single job, before "-" is reached.
  const struct {
    const char* line;
    std::string err;
  } cases[] = {
      {"validate -f -",
       "Validating:\nError: failed to read file: - error: read -: standard input is closed\n"},
      {"validate --jobs 1 -f a.json,-",
       "Validating:\n" + kOk +
           "a.json\nError: failed to read file: - error: read -: standard input is closed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Bash takes the argument after the command string as $0, so the path of loom needs no quoting
    // inside the script. The <&- closes descriptor 0, and exec replaces the shell, so the status
    // is loom's own. The case's line is left unquoted to be split into arguments.
    const ProcessResult r =
        RunProcess({"/bin/bash", "-c", std::string("exec \"$0\" ") + c.line + " <&-", LOOM_BIN}, options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 255);
  }
}

// The cleaned text goes to standard error, while --check and --diff write to standard output.
// --check ends with 1 when the document would change, but --diff ends with 0 even though it shows
// a change. The "No newline" marks appear because neither Policy nor the cleaned form ends in one.
TEST(StandardInput, CleanPrintsChecksAndDiffsItButNeverOverwrites) {
  TempDir dir;
  dir.Write("a.json", Policy("alpha", 2));
  const std::string policy = Policy("expiry", 2);
  ExpectRuns(dir,
             {
                 {"cleaned on standard error",
                  {"clean", "--pretty=false", "-f", "-"},
                  policy,
                  "",
                  "Cleaning:\n" + kModified + "-\n" + kCleanedPolicy + "\n\n",
                  0},
                 {"--check lists it", {"clean", "--check", "-f", "-"}, policy, "-\n", "", 1},
                 {"--diff labels it",
                  {"clean", "--pretty=false", "--diff", "-f", "-"},
                  policy,
                  "--- a/-\n+++ b/-\n@@ -1 +1 @@\n-" + policy + "\n\\ No newline at end of file\n+" +
                      kCleanedPolicy + "\n\\ No newline at end of file\n",
                  "",
                  0},
                 {"a project document",
                  {"clean", "-f", "-"},
                  kProjectDocument,
                  "",
                  "Cleaning:\n" + kSkipFirst + "-\n",
                  0},
                 {"--overwrite is refused before anything is read",
                  {"clean", "-o", "-f", "a.json,-"},
                  policy,
                  "",
                  "Error: --overwrite cannot rewrite standard input (-f -): clean it without --overwrite\n",
                  255},
                 {"named twice",
                  {"clean", "-f", "-,-"},
                  policy,
                  "",
                  "Error: -f names standard input (-) more than once: it can be read only once\n",
                  255},
             });
  // a.json comes before "-" in the refused --overwrite run, so its unchanged content shows that
  // the refusal covers the whole command, not just the standard input part.
  EXPECT_EQ(dir.Read("a.json"), Policy("alpha", 2));
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"a.json"})) << "a backup was written";
}

class StandardInputOnline : public OnlineTest {
 protected:
  // Returns the path as a string because a test needs it twice: as an argument, and in the
  // expected lines, where loom shows the file as it was named.
  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }
  TempDir docs_;
};

// Apply validates and then sends, yet standard input can be read only once, so the bytes from the
// first phase must be kept for the second.
TEST_F(StandardInputOnline, ApplySendsTheBytesItValidated) {
  StartEmulator();
  const std::string a = Write("a.json", Policy("alpha", 2));
  // Spacing of its own, which the platform stores as sent.
  input_ =
      "{ \"kind\": \"PolicyChargeExpiry\", \"metadata\": {\"name\": \"piped\"}, \"specVersion\": \"v1\",\n"
      "  \"selector\": {\"priority\": 1}, \"spec\": {\"timeout\": 5, \"attempts\": 3} }\n";
  ProcessResult result = Loom({"apply", "-f", a + ",-"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Validating:\n" + kOk + a + "\n" + kOk + "-\nApplying configs:\n" + kApplied + a +
                            "\n" + kApplied + "-\n");
  EXPECT_EQ(result.status, 0);
  // An exact comparison, line break and final newline included: a document parsed and written out
  // again would fail it.
  auto stored = Service()->ConfigurationGet("PolicyChargeExpiry", "piped");
  ASSERT_TRUE(stored) << stored.error().message;
  EXPECT_EQ(*stored, input_);
}

TEST_F(StandardInputOnline, ApplyRefusesWhatStandardInputCannotGive) {
  StartEmulator();
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } cases[] = {
      {"invalid: nothing is sent",
       {"apply", "-f", "-"},
       Policy("Bad", 2),
       "Validating:\n" + kFail +
           "-\n\t\tDefinition.MetaData.Name - Name must be a lowercase string\n"
           "Error: no configs have been applied due to validation errors\n"},
      {"named twice",
       {"apply", "-f", "-", "-f", "-"},
       Policy("twice", 2),
       "Error: -f names standard input (-) more than once: it can be read only once\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Loom takes only the arguments; the run's standard input comes from the fixture's input_, so
    // it must be set before each call.
    input_ = c.input;
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 255);
  }
  // Checked once after both cases, since they share one emulator that started with nothing stored:
  // a document sent by either would be listed.
  auto listed = Service()->ConfigurationList("", "");
  ASSERT_TRUE(listed) << listed.error().message;
  EXPECT_TRUE(listed->empty());
}

// Each phase prints its own skip line, and a run with nothing to send still ends with 0.
TEST_F(StandardInputOnline, ApplySkipsAProjectDocumentInBothPhases) {
  StartEmulator();
  input_ = kProjectDocument;
  ProcessResult result = Loom({"apply", "-f", "-"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Validating:\n" + kSkipFirst + "-\nApplying configs:\n" + kSkipSecond + "-\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(StandardInputOnline, DiffAndDryRunCompareItWithTheStoredCopy) {
  // The stored copy has attempts 2, so the same document with 3 counts as an update and one named
  // "other" as a create.
  StartEmulator({{"PolicyChargeExpiry", "expiry", "", false, Policy("expiry", 2)}});
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;  // the start of standard output, which is all of it unless `more`
    bool more;
    std::string line;
    // diff ends with 1 when there is a difference; a dry run ends with 0 and prints no diff, even
    // for an update.
    int status;
  } cases[] = {
      {"diff, unchanged", {"diff", "-f", "-"}, Policy("expiry", 2), "", false, kUnchanged, 0},
      {"diff, changed",
       {"diff", "-f", "-"},
       Policy("expiry", 3),
       "--- PolicyChargeExpiry/expiry\n"
       "+++ -\n"
       "@@ -16,6 +16,6 @@\n"
       "   },\n"
       "   \"spec\": {\n"
       "     \"timeout\": 5,\n"
       "-    \"attempts\": 2\n"
       "+    \"attempts\": 3\n"
       "   }\n"
       " }\n",
       false,
       kUpdate,
       1},
      {"diff, not stored",
       {"diff", "-f", "-"},
       Policy("other", 2),
       "--- PolicyChargeExpiry/other (not stored)\n+++ -\n@@ -0,0 +1,21 @@\n+{\n",
       true,
       kCreate,
       1},
      {"dry run", {"apply", "--dry-run", "-f", "-"}, Policy("expiry", 3), "", false, kUpdate, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input_ = c.input;
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(c.more ? result.out.substr(0, c.out.size()) : result.out, c.out);
    EXPECT_EQ(result.err, "Validating:\n" + kOk + "-\nComparing with stored configs:\n" + c.line + "-\n");
    EXPECT_EQ(result.status, c.status);
  }
  // Read after all the cases, the last of which was a dry run with attempts 3: the stored 2 shows
  // that nothing was written.
  auto stored = Service()->ConfigurationGet("PolicyChargeExpiry", "expiry");
  ASSERT_TRUE(stored) << stored.error().message;
  EXPECT_EQ(*stored, Policy("expiry", 2));
}

}  // namespace
}  // namespace loom::test
