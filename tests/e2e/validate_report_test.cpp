// validate's reports for other programs, run as a user runs them: exact
// standard output, silence on standard error, and the exit status. The
// JUnit report is also read by xmllint, as a CI server would read it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/document.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::ProcessResult;
using test::TempDir;

// Two problems on known lines: a name in upper case on line 3 (its key at
// column 16) and a weighting beyond 1,000 on line 6, after a two-byte
// character, so the column counts code points, not bytes (26, not 27).
constexpr char kBadPool[] =
    "{\n"
    "  \"kind\": \"ConnectorPool\",\n"
    "  \"metadata\": {\"name\": \"Card-Pool\", \"description\": \"\xC3\xA9\"},\n"
    "  \"specVersion\": \"v1\", \"selector\": {\"priority\": 0},\n"
    "  \"spec\": {\"restriction\": \"priority\", \"connectors\": [\n"
    "    {\"connectorId\": \"\xC3\xA9\", \"weighting\": 1001}]}\n"
    "}\n";
constexpr char kGoodPool[] = R"({"kind":"ConnectorPool","metadata":{"name":"pool"},"specVersion":"v1",)"
                             R"("spec":{"restriction":"priority","connectors":[{"connectorId":"c"}]}})";
constexpr char kProject[] = R"({"kind":"Project","metadata":{"name":"p"},"specVersion":"v1","spec":{}})";

ProcessResult Loom(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), LOOM_BIN);
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.env["HOME"] = dir.path().string();
  options.env["NO_COLOR"] = "1";
  return test::RunProcess(args, options);
}

class ValidateReport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("bad.json", kBadPool);
    dir_.Write("good.json", kGoodPool);
    dir_.Write("project.json", kProject);
  }
  ProcessResult Run(const std::string& format) {
    return Loom(dir_, {"validate", "--output", format, "-f", "bad.json,good.json,project.json"});
  }
  TempDir dir_;
};

TEST_F(ValidateReport, JsonListsEveryFileAndPlacesEachFinding) {
  ProcessResult r = Run("json");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, R"({
  "files": [
    {
      "path": "bad.json",
      "status": "fail",
      "findings": [
        {
          "location": "Definition.MetaData.Name",
          "message": "Name must be a lowercase string",
          "line": 3,
          "column": 16
        },
        {
          "location": "Definition.Spec.Connectors[0].Weighting",
          "message": "Weighting must be 1,000 or less",
          "line": 6,
          "column": 26
        }
      ]
    },
    {
      "path": "good.json",
      "status": "ok",
      "findings": []
    },
    {
      "path": "project.json",
      "status": "skipped",
      "findings": []
    }
  ],
  "summary": {
    "files": 3,
    "ok": 1,
    "fail": 1,
    "skipped": 1,
    "findings": 2
  }
}
)");
}

TEST_F(ValidateReport, JunitHasOneCasePerFileAndIsWellFormed) {
  ProcessResult r = Run("junit");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="loom validate" tests="3" failures="1" errors="0" skipped="1">
  <testsuite name="loom validate" tests="3" failures="1" errors="0" skipped="1">
    <testcase name="bad.json" classname="loom.validate" file="bad.json">
      <failure message="2 problems" type="validation">bad.json:3:16: Definition.MetaData.Name - Name must be a lowercase string
bad.json:6:26: Definition.Spec.Connectors[0].Weighting - Weighting must be 1,000 or less
</failure>
    </testcase>
    <testcase name="good.json" classname="loom.validate" file="good.json"/>
    <testcase name="project.json" classname="loom.validate" file="project.json">
      <skipped message="project document"/>
    </testcase>
  </testsuite>
</testsuites>
)");
  dir_.Write("report.xml", r.out);
  ProcessResult lint =
      test::RunProcess({"/usr/bin/xmllint", "--noout", (dir_.path() / "report.xml").string()});
  EXPECT_EQ(lint.status, 0) << lint.err;
}

TEST_F(ValidateReport, SarifHasOneResultPerFindingWithItsRegion) {
  ProcessResult r = Run("sarif");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  JsonDocument parsed(r.out);
  ASSERT_TRUE(parsed.WholeValue()) << parsed.WholeValue().error().message;
  const JsonValue& run = (**parsed.WholeValue())["runs"][0];
  EXPECT_STREQ(run["columnKind"].GetString(), "unicodeCodePoints");
  ASSERT_EQ(run["results"].Size(), 2u);
  const JsonValue& weighting = run["results"][1];
  EXPECT_STREQ(weighting["message"]["text"].GetString(),
               "Definition.Spec.Connectors[0].Weighting: Weighting must be 1,000 or less");
  const JsonValue& location = weighting["locations"][0]["physicalLocation"];
  EXPECT_STREQ(location["artifactLocation"]["uri"].GetString(), "bad.json");
  EXPECT_EQ(location["region"]["startLine"].GetInt(), 6);
  EXPECT_EQ(location["region"]["startColumn"].GetInt(), 26);
}

// With -d the paths are absolute; SARIF names files below the working
// directory relative to it, as code scanning expects.
TEST_F(ValidateReport, SarifUrisAreRelativeToTheWorkingDirectory) {
  dir_.Write("configs/sub dir/bad.json", kBadPool);
  ProcessResult r = Loom(dir_, {"validate", "--output", "sarif", "-d", "configs", "-R"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("uri": "configs/sub%20dir/bad.json")"), std::string::npos) << r.out;
}

TEST_F(ValidateReport, FailInvalidFailsAfterTheReport) {
  const std::string text = std::string("Validating:\n\t\u274C  FAIL\tbad.json\n") +
                           "\t\tDefinition.MetaData.Name - Name must be a lowercase string\n"
                           "\t\tDefinition.Spec.Connectors[0].Weighting - Weighting must be 1,000 or less\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"validate", "--fail-invalid", "-f", "good.json,project.json"},
       0,
       "Validating:\n\t\u2705  OK\tgood.json\n\t\U0001F6AB  SKIP PROJECT CONFIG\tproject.json\n"},
      {{"validate", "--fail-invalid", "-f", "bad.json"},
       255,
       text + "Error: validation found invalid documents\n"},
      {{"validate", "--fail-invalid", "--output", "junit", "-f", "bad.json"},
       255,
       "Error: validation found invalid documents\n"},
      {{"validate", "--output", "xml", "-f", "bad.json"},
       255,
       "Error: unknown output format \"xml\": use one of text, json, junit, sarif\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir_, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

}  // namespace
}  // namespace loom
