// File names and document text come from outside loom: a file name may hold
// any byte but "/" and NUL, a JSON string any character it can escape. Run as
// a user runs loom, every line and message shows their control characters and
// stray bytes spelled out, so that a name can neither forge a line nor act on
// the terminal; the reports for other programs keep their own escaping.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/document.h"
#include "offline_run.h"
#include "support/process.h"
#include "support/status_marks.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::kFail;
using test::kModified;
using test::kOk;
using test::ProcessResult;
using test::TempDir;

// A name that would forge an OK line of its own.
const std::string kForging = "a\n\t\u2705  OK\tforged.json";
const std::string kForgingShown = "a\\u000a\\u0009\u2705  OK\\u0009forged.json";
// A name that would retitle the terminal, ring it and go back to the start of
// the line, and that is not UTF-8.
const std::string kTerminal = "e\x1b]0;t\a\r\xff.json";
const std::string kTerminalShown = "e\\u001b]0;t\\u0007\\u000d\\xff.json";

// Valid, but not in the written form: clean rewrites it.
constexpr char kPolicy[] = R"({"kind":"PolicyChargeExpiry","metadata":{"name":"expiry"},"specVersion":"v1",)"
                           R"("selector":{"priority":1},"spec":{"timeout":5,"attempts":2}})";
constexpr char kCleaned[] =
    "{\n  \"kind\": \"PolicyChargeExpiry\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
    "    \"name\": \"expiry\",\n    \"displayName\": \"\",\n    \"description\": \"\",\n"
    "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
    "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 1,\n    \"expressions\": null\n"
    "  },\n  \"spec\": {\n    \"timeout\": 5,\n    \"attempts\": 2\n  }\n}";
// kCleaned as the lines a diff adds.
constexpr char kCleanedAdded[] =
    "+{\n+  \"kind\": \"PolicyChargeExpiry\",\n+  \"metadata\": {\n+    \"projectId\": \"\",\n"
    "+    \"name\": \"expiry\",\n+    \"displayName\": \"\",\n+    \"description\": \"\",\n"
    "+    \"annotations\": null,\n+    \"labels\": null,\n+    \"disabled\": false\n+  },\n"
    "+  \"specVersion\": \"v1\",\n+  \"selector\": {\n+    \"priority\": 1,\n+    \"expressions\": null\n"
    "+  },\n+  \"spec\": {\n+    \"timeout\": 5,\n+    \"attempts\": 2\n+  }\n+}";
// A kind and a version holding controls, which the document escapes.
constexpr char kOddKind[] =
    R"({"kind":"Con\u001b[2J\n","metadata":{"name":"k"},"specVersion":"v\r\u0007","spec":{}})";
constexpr char kOddKindFinding[] =
    "kind:`Con\\u001b[2J\\u000a`, version:`v\\u000d\\u0007` has not been implemented";

class OutsideText : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write(kForging, kPolicy);
    dir_.Write(kTerminal, kPolicy);
    dir_.Write("kind.json", kOddKind);
  }
  ProcessResult Loom(std::vector<std::string> args) { return test::LoomIn(dir_, std::move(args)); }
  // The command, then the selection of the two names and the odd kind.
  ProcessResult OnAll(std::vector<std::string> args) {
    for (const std::string& name : {kForging, kTerminal, std::string("kind.json")}) {
      args.push_back("-f");
      args.push_back(name);
    }
    return Loom(std::move(args));
  }
  TempDir dir_;
};

const std::string kValidated = "Validating:\n" + kOk + kForgingShown + "\n" + kOk + kTerminalShown + "\n" +
                               kFail + "kind.json\n\t\tjson - " + kOddKindFinding + "\n";

TEST_F(OutsideText, StatusLinesSpellOutNamesAndDocumentText) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"validate"}, 0, kValidated},
      // apply and diff print the same lines while they validate, offline.
      {{"apply"}, 255, kValidated + "Error: no configs have been applied due to validation errors\n"},
      {{"diff"}, 255, kValidated + "Error: no configs have been compared due to validation errors\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = OnAll(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
  }
}

TEST_F(OutsideText, ErrorsSpellOutTheNamesTheyCarry) {
  const std::string missing = "missing-" + kForging;
  const std::string shown = "missing-" + kForgingShown;
  const std::string read_error =
      "Error: failed to read file: " + shown + " error: open " + shown + ": no such file or directory\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"validate", "-f", missing}, "Validating:\n" + read_error},
      {{"apply", "-f", missing}, "Validating:\n" + read_error},
      {{"clean", "-f", missing}, "Cleaning:\n" + read_error},
      {{"clean", "-f", "kind.json"},
       std::string("Cleaning:\nError: failed to clean file: kind.json error: ") + kOddKindFinding + "\n"},
      {{"validate", "-d", "no\n\x1b[2Jdir"},
       "Error: open " + dir_.path().string() + "/no\\u000a\\u001b[2Jdir: no such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(c.args);
    EXPECT_EQ(r.status, 255) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

TEST_F(OutsideText, CleanSpellsOutNamesInEveryMode) {
  const std::string diff_body = std::string("@@ -1 +1,21 @@\n-") + kPolicy +
                                "\n\\ No newline at end of file\n" + kCleanedAdded +
                                "\n\\ No newline at end of file\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"clean", "-f", kForging, "-f", kTerminal},
       0,
       "",
       "Cleaning:\n" + kModified + kForgingShown + "\n" + kCleaned + "\n\n" + kModified + kTerminalShown +
           "\n" + kCleaned + "\n\n"},
      {{"clean", "--check", "-f", kForging, "-f", kTerminal},
       1,
       kForgingShown + "\n" + kTerminalShown + "\n",
       ""},
      // The labels are quoted with git's escapes, which git apply and patch
      // decode; a name with a space ends in a tab.
      {{"clean", "--diff", "-f", kForging, "-f", kTerminal},
       0,
       "--- \"a/a\\n\\t\u2705  OK\\tforged.json\"\t\n+++ \"b/a\\n\\t\u2705  OK\\tforged.json\"\t\n" +
           diff_body + "--- \"a/e\\033]0;t\\a\\r\\377.json\"\n+++ \"b/e\\033]0;t\\a\\r\\377.json\"\n" +
           diff_body,
       ""},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

TEST_F(OutsideText, OverwriteNamesTheBackupAsItNamesTheFile) {
  ProcessResult r = Loom({"clean", "-o", "-f", kForging});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string backup;
  for (const std::string& name : test::Listing(dir_.path())) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".bak") backup = name;
  }
  ASSERT_EQ(backup.rfind(kForging + ".", 0), 0u) << backup;
  const std::string seconds = backup.substr(kForging.size() + 1, backup.size() - kForging.size() - 5);
  EXPECT_EQ(r.err, "Cleaning:\n" + kModified + kForgingShown + "\n\t   Saved backup file '" + kForgingShown +
                       "." + seconds + ".bak'\n\t   Saved config file '" + kForgingShown + "'\n");
  EXPECT_EQ(dir_.Read(kForging), kCleaned);
}

// JSON, JUnit and SARIF escape by their own rules and stay well-formed; the
// workflow commands are log lines, and show names as the terminal does.
TEST_F(OutsideText, ReportsKeepTheirOwnEscaping) {
  ProcessResult json = OnAll({"validate", "--output", "json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, R"({
  "files": [
    {
      "path": "a\n\t)"
                      "\u2705"
                      R"(  OK\tforged.json",
      "status": "ok",
      "kind": "PolicyChargeExpiry",
      "name": "expiry",
      "findings": []
    },
    {
      "path": "e\u001b]0;t\u0007\r)"
                      "\xEF\xBF\xBD"
                      R"(.json",
      "status": "ok",
      "kind": "PolicyChargeExpiry",
      "name": "expiry",
      "findings": []
    },
    {
      "path": "kind.json",
      "status": "fail",
      "kind": "Con\u001b[2J\n",
      "name": "k",
      "findings": [
        {
          "location": "json",
          "message": "kind:`Con\\u001b[2J\\u000a`, version:`v\\u000d\\u0007` has not been implemented",
          "line": 1,
          "column": 2
        }
      ]
    }
  ],
  "summary": {
    "files": 3,
    "ok": 2,
    "fail": 1,
    "skipped": 0,
    "error": 0,
    "findings": 1
  }
}
)");

  ProcessResult github = Loom({"validate", "--output", "github", "-f", kForging, "-f", "kind.json"});
  EXPECT_EQ(github.status, 0) << github.err;
  EXPECT_EQ(github.out,
            std::string("::error file=kind.json,line=1,col=2,title=json::") + kOddKindFinding + "\n");

  const std::string unknown_member =
      R"({"kind":"PolicyChargeExpiry","metadata":{"name":"x"},"specVersion":"v1",)"
      R"("spec":{"timeout":5,"attempts":2},"x":1})";
  dir_.Write(kForging, unknown_member);
  dir_.Write(kTerminal, unknown_member);
  github = Loom({"validate", "--output", "github", "-f", kForging, "-f", kTerminal});
  EXPECT_EQ(github.status, 0) << github.err;
  EXPECT_EQ(github.out,
            "::error file=a\\u000a\\u0009\u2705  OK\\u0009forged.json,title=json::json: unknown field \"x\"\n"
            "::error file=e\\u001b]0;t\\u0007\\u000d\\xff.json,title=json::json: unknown field \"x\"\n");

  ProcessResult junit = Loom({"validate", "--output", "junit", "-f", kForging, "-f", kTerminal});
  EXPECT_EQ(junit.status, 0) << junit.err;
  // In attributes a parser reads line breaks and tabs as spaces; the body
  // is read as lines, where they are spelled out.
  EXPECT_EQ(junit.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"loom validate\">\n"
            "  <testsuite name=\"" +
                kForging +
                "\" tests=\"1\" failures=\"1\" errors=\"0\" skipped=\"0\">\n"
                "    <testcase name=\"" +
                kForging + "\" classname=\"loom.validate\" file=\"" + kForging +
                "\">\n"
                "      <failure message=\"1 problem\" type=\"validation\">" +
                kForgingShown +
                ": json - json: unknown field &quot;x&quot;\n</failure>\n"
                "    </testcase>\n  </testsuite>\n"
                "  <testsuite name=\"e\\u001b]0;t\\u0007\r\xEF\xBF\xBD.json\" tests=\"1\" failures=\"1\" "
                "errors=\"0\" skipped=\"0\">\n"
                "    <testcase name=\"e\\u001b]0;t\\u0007\r\xEF\xBF\xBD.json\" classname=\"loom.validate\" "
                "file=\"e\\u001b]0;t\\u0007\r\xEF\xBF\xBD.json\">\n"
                "      <failure message=\"1 problem\" type=\"validation\">" +
                kTerminalShown +
                ": json - json: unknown field &quot;x&quot;\n</failure>\n"
                "    </testcase>\n  </testsuite>\n</testsuites>\n");
  dir_.Write("report.xml", junit.out);
  ProcessResult lint =
      test::RunProcess({"/usr/bin/xmllint", "--noout", (dir_.path() / "report.xml").string()});
  EXPECT_EQ(lint.status, 0) << lint.err;

  ProcessResult sarif = Loom({"validate", "--output", "sarif", "-f", kForging, "-f", kTerminal});
  EXPECT_EQ(sarif.status, 0) << sarif.err;
  JsonDocument parsed(sarif.out);
  ASSERT_TRUE(parsed.WholeValue()) << sarif.out;
  const JsonValue& results = (**parsed.WholeValue())["runs"][0]["results"];
  ASSERT_EQ(results.Size(), 2u);
  EXPECT_STREQ(results[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].GetString(),
               "a%0A%09%E2%9C%85%20%20OK%09forged.json");
  EXPECT_STREQ(results[1]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].GetString(),
               "e%1B%5D0%3Bt%07%0D%FF.json");
}

}  // namespace
}  // namespace loom
