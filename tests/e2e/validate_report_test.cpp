// validate's reports for other programs, run as a user runs them: exact
// standard output, silence on standard error, and the exit status. The
// JUnit report is also read by xmllint, as a CI server would read it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/document.h"
#include "offline_run.h"
#include "support/process.h"
#include "support/secure_documents.h"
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
// A value of the wrong type, which the decoder reports as a "json" finding.
constexpr char kTyped[] =
    R"({"kind":"ConnectorPool","metadata":{"name":"typed"},"specVersion":"v1","spec":{"connectors":5}})";
// A document cut short: the file cannot be validated at all, and the reports
// place the fault where the text ends (line 1, column 26).
constexpr char kBroken[] = R"({"kind": "ConnectorPool",)";
constexpr char kBrokenError[] =
    "failed to get info from file: broken.json error: unexpected end of JSON input";

ProcessResult Loom(const TempDir& dir, std::vector<std::string> args) {
  return test::LoomIn(dir, std::move(args));
}

class ValidateReport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("bad.json", kBadPool);
    dir_.Write("good.json", kGoodPool);
    dir_.Write("project.json", kProject);
    dir_.Write("typed.json", kTyped);
    dir_.Write("broken.json", kBroken);
  }
  // Every kind of verdict; the file that cannot be validated comes last, so
  // the report shows that the run went on past it only through its entry.
  ProcessResult Run(const std::string& format) {
    return Loom(dir_, {"validate", "--output", format, "-f",
                       "bad.json,good.json,project.json,typed.json,broken.json"});
  }
  TempDir dir_;
};

// A file that cannot be validated is reported and fails the run, after the
// report has been completed.
void ExpectFailedAfterBrokenFile(const ProcessResult& r) {
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, std::string("Error: ") + kBrokenError + "\n");
}

TEST_F(ValidateReport, JsonListsEveryFileAndPlacesEachFinding) {
  ProcessResult r = Run("json");
  ExpectFailedAfterBrokenFile(r);
  EXPECT_EQ(r.out, R"({
  "files": [
    {
      "path": "bad.json",
      "status": "fail",
      "kind": "ConnectorPool",
      "name": "Card-Pool",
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
      "kind": "ConnectorPool",
      "name": "pool",
      "findings": []
    },
    {
      "path": "project.json",
      "status": "skipped",
      "kind": "Project",
      "name": "p",
      "findings": []
    },
    {
      "path": "typed.json",
      "status": "fail",
      "kind": "ConnectorPool",
      "name": "typed",
      "findings": [
        {
          "location": "json",
          "message": "json: cannot unmarshal number 5 into field ConnectorPool.connectors of type list",
          "line": null,
          "column": null
        }
      ]
    },
    {
      "path": "broken.json",
      "status": "error",
      "kind": null,
      "name": null,
      "error": "failed to get info from file: broken.json error: unexpected end of JSON input",
      "line": 1,
      "column": 26,
      "findings": []
    }
  ],
  "summary": {
    "files": 5,
    "ok": 1,
    "fail": 2,
    "skipped": 1,
    "error": 1,
    "findings": 3
  }
}
)");
}

TEST_F(ValidateReport, JunitHasOneSuitePerFileAndIsWellFormed) {
  ProcessResult r = Run("junit");
  ExpectFailedAfterBrokenFile(r);
  EXPECT_EQ(r.out, R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="loom validate">
  <testsuite name="bad.json" tests="1" failures="1" errors="0" skipped="0">
    <testcase name="bad.json" classname="loom.validate" file="bad.json">
      <failure message="2 problems" type="validation">bad.json:3:16: Definition.MetaData.Name - Name must be a lowercase string
bad.json:6:26: Definition.Spec.Connectors[0].Weighting - Weighting must be 1,000 or less
</failure>
    </testcase>
  </testsuite>
  <testsuite name="good.json" tests="1" failures="0" errors="0" skipped="0">
    <testcase name="good.json" classname="loom.validate" file="good.json"/>
  </testsuite>
  <testsuite name="project.json" tests="1" failures="0" errors="0" skipped="1">
    <testcase name="project.json" classname="loom.validate" file="project.json">
      <skipped>project document</skipped>
    </testcase>
  </testsuite>
  <testsuite name="typed.json" tests="1" failures="1" errors="0" skipped="0">
    <testcase name="typed.json" classname="loom.validate" file="typed.json">
      <failure message="1 problem" type="validation">typed.json: json - json: cannot unmarshal number 5 into field ConnectorPool.connectors of type list
</failure>
    </testcase>
  </testsuite>
  <testsuite name="broken.json" tests="1" failures="0" errors="1" skipped="0">
    <testcase name="broken.json" classname="loom.validate" file="broken.json">
      <error message="failed to get info from file: broken.json error: unexpected end of JSON input" type="syntax">broken.json:1:26: failed to get info from file: broken.json error: unexpected end of JSON input</error>
    </testcase>
  </testsuite>
</testsuites>
)");
  dir_.Write("report.xml", r.out);
  const std::string report = (dir_.path() / "report.xml").string();
  ProcessResult lint = test::RunProcess({"/usr/bin/xmllint", "--noout", report});
  EXPECT_EQ(lint.status, 0) << lint.err;
  // What a CI server counts, as XPath reads it: the skip reason is the text
  // of <skipped>, which the common schema allows, and counts as before.
  const std::pair<const char*, const char*> counts[] = {
      {"count(//testcase)", "5"},         {"count(//testcase/failure)", "2"},
      {"count(//testcase/error)", "1"},   {"count(//testcase/skipped)", "1"},
      {"sum(//testsuite/@skipped)", "1"}, {"string(//testcase/skipped)", "project document"},
  };
  for (const auto& [xpath, expected] : counts) {
    ProcessResult read = test::RunProcess({"/usr/bin/xmllint", "--xpath", xpath, report});
    std::string value = read.out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    EXPECT_EQ(value, expected) << xpath << read.err;
  }
}

TEST_F(ValidateReport, GithubWritesOneErrorCommandPerFinding) {
  ProcessResult r = Run("github");
  ExpectFailedAfterBrokenFile(r);
  EXPECT_EQ(
      r.out,
      "::error file=bad.json,line=3,col=16,title=Definition.MetaData.Name::Name must be a lowercase string\n"
      "::error file=bad.json,line=6,col=26,title=Definition.Spec.Connectors[0].Weighting::Weighting must "
      "be 1,000 or less\n"
      "::error file=typed.json,title=json::json: cannot unmarshal number 5 into field "
      "ConnectorPool.connectors of type list\n"
      "::error file=broken.json,line=1,col=26,title=loom validate::" +
          std::string(kBrokenError) + "\n");
}

TEST_F(ValidateReport, SarifHasOneResultPerFindingWithItsRuleAndRegion) {
  ProcessResult r = Run("sarif");
  ExpectFailedAfterBrokenFile(r);
  JsonDocument parsed(r.out);
  ASSERT_TRUE(parsed.WholeValue()) << parsed.WholeValue().error().message;
  const JsonValue& run = (**parsed.WholeValue())["runs"][0];
  EXPECT_STREQ(run["columnKind"].GetString(), "unicodeCodePoints");
  const JsonValue& rules = run["tool"]["driver"]["rules"];
  const JsonValue& results = run["results"];
  ASSERT_EQ(results.Size(), 4u);
  struct Case {
    const char* rule;
    const char* uri;
    int line, column;
  } cases[] = {
      {"field-rule", "bad.json", 3, 16},
      {"field-rule", "bad.json", 6, 26},
      {"json-syntax", "typed.json", 0, 0},
      {"json-syntax", "broken.json", 1, 26},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const JsonValue& result = results[static_cast<rapidjson::SizeType>(i)];
    EXPECT_STREQ(result["ruleId"].GetString(), cases[i].rule);
    EXPECT_STREQ(rules[result["ruleIndex"].GetUint()]["id"].GetString(), cases[i].rule);
    const JsonValue& location = result["locations"][0]["physicalLocation"];
    EXPECT_STREQ(location["artifactLocation"]["uri"].GetString(), cases[i].uri);
    if (cases[i].line == 0) {
      EXPECT_FALSE(location.HasMember("region")) << i;
    } else {
      EXPECT_EQ(location["region"]["startLine"].GetInt(), cases[i].line);
      EXPECT_EQ(location["region"]["startColumn"].GetInt(), cases[i].column);
    }
  }
  EXPECT_STREQ(results[1]["message"]["text"].GetString(),
               "Definition.Spec.Connectors[0].Weighting: Weighting must be 1,000 or less");
}

// A document that is not well-formed JSON is placed where its text goes
// wrong, as the message says, in every form; SARIF files it under the rule
// of a file that is not one JSON document.
TEST_F(ValidateReport, SyntaxErrorsArePlacedInEveryForm) {
  dir_.Write(
      "syntax.json",
      "{\n  \"kind\": \"ConnectorPool\",\n  \"metadata\": {\"name\": \"pool\"},\n  \"specVersion\": \"v1\",\n"
      "  \"spec\": {\n    \"x\": tru,\n    \"restriction\": \"priority\"\n  }\n}\n");
  const std::string error =
      "failed to get info from file: syntax.json error: invalid JSON at line 6, column 13: invalid value";
  struct Case {
    const char* format;
    std::string out;
  } cases[] = {
      {"json", R"({
  "files": [
    {
      "path": "syntax.json",
      "status": "error",
      "kind": null,
      "name": null,
      "error": ")" +
                   error + R"(",
      "line": 6,
      "column": 13,
      "findings": []
    }
  ],
  "summary": {
    "files": 1,
    "ok": 0,
    "fail": 0,
    "skipped": 0,
    "error": 1,
    "findings": 0
  }
}
)"},
      {"github", "::error file=syntax.json,line=6,col=13,title=loom validate::" + error + "\n"},
      {"junit", R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="loom validate">
  <testsuite name="syntax.json" tests="1" failures="0" errors="1" skipped="0">
    <testcase name="syntax.json" classname="loom.validate" file="syntax.json">
      <error message=")" +
                    error + R"(" type="syntax">syntax.json:6:13: )" + error + R"(</error>
    </testcase>
  </testsuite>
</testsuites>
)"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir_, {"validate", "--output", c.format, "-f", "syntax.json"});
    EXPECT_EQ(r.status, 255) << c.format;
    EXPECT_EQ(r.err, "Error: " + error + "\n") << c.format;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
  ProcessResult sarif = Loom(dir_, {"validate", "--output", "sarif", "-f", "syntax.json"});
  JsonDocument parsed(sarif.out);
  ASSERT_TRUE(parsed.WholeValue()) << sarif.out;
  const JsonValue& results = (**parsed.WholeValue())["runs"][0]["results"];
  ASSERT_EQ(results.Size(), 1u);
  EXPECT_STREQ(results[0]["ruleId"].GetString(), "json-syntax");
  EXPECT_STREQ(results[0]["message"]["text"].GetString(), error.c_str());
  const JsonValue& region = results[0]["locations"][0]["physicalLocation"]["region"];
  EXPECT_EQ(region["startLine"].GetInt(), 6);
  EXPECT_EQ(region["startColumn"].GetInt(), 13);
}

// A well-formed document whose kind loom does not know is a finding placed
// at its kind member in every form, and one whose specVersion is not one
// loom knows a finding at that member; SARIF files each under a rule of its
// own. The text report keeps its lines.
TEST_F(ValidateReport, UnknownKindsAndSpecVersionsArePlacedAtTheirMember) {
  dir_.Write("kind.json",
             "{\n  \"metadata\": {\"name\": \"pool\"},\n    \"kind\": \"ConectorPool\",\n"
             "  \"specVersion\": \"v1\",\n  \"spec\": {}\n}\n");
  dir_.Write("version.json",
             "{\"kind\": \"PolicyChargeExpiry\", \"metadata\": {\"name\": \"p\"},\n"
             "\"spec\": {\"timeout\": 60000000000, \"attempts\": 2}, \"specVersion\": \"v2\"}\n");
  const std::string kind_message = "kind:`ConectorPool`, version:`v1` has not been implemented";
  const std::string version_message = "SpecVersion must be one of [v1]";
  struct Case {
    const char* format;
    std::string out;
  } cases[] = {
      {"github", "::error file=kind.json,line=3,col=5,title=json::" + kind_message +
                     "\n::error file=version.json,line=2,col=50,title=Definition.SpecVersion::" +
                     version_message + "\n"},
      {"junit", R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="loom validate">
  <testsuite name="kind.json" tests="1" failures="1" errors="0" skipped="0">
    <testcase name="kind.json" classname="loom.validate" file="kind.json">
      <failure message="1 problem" type="validation">kind.json:3:5: json - )" +
                    kind_message + R"(
</failure>
    </testcase>
  </testsuite>
  <testsuite name="version.json" tests="1" failures="1" errors="0" skipped="0">
    <testcase name="version.json" classname="loom.validate" file="version.json">
      <failure message="1 problem" type="validation">version.json:2:50: Definition.SpecVersion - )" +
                    version_message + R"(
</failure>
    </testcase>
  </testsuite>
</testsuites>
)"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir_, {"validate", "--output", c.format, "-f", "kind.json,version.json"});
    EXPECT_EQ(r.status, 0) << c.format << r.err;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
  ProcessResult text = Loom(dir_, {"validate", "-f", "kind.json,version.json"});
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "Validating:\n\t\u274C  FAIL\tkind.json\n\t\tjson - " + kind_message +
                          "\n\t\u274C  FAIL\tversion.json\n\t\tDefinition.SpecVersion - " + version_message +
                          "\n");

  ProcessResult json = Loom(dir_, {"validate", "--output", "json", "-f", "kind.json,version.json"});
  JsonDocument report(json.out);
  ASSERT_TRUE(report.WholeValue()) << json.out;
  const JsonValue& files = (**report.WholeValue())["files"];
  struct Placed {
    const char* location;
    const char* message;
    int line, column;
    const char* rule;
  } placed[] = {{"json", kind_message.c_str(), 3, 5, "unknown-kind"},
                {"Definition.SpecVersion", version_message.c_str(), 2, 50, "unsupported-spec-version"}};
  for (rapidjson::SizeType i = 0; i < 2; ++i) {
    ASSERT_EQ(files[i]["findings"].Size(), 1u) << i;
    const JsonValue& finding = files[i]["findings"][0];
    EXPECT_STREQ(finding["location"].GetString(), placed[i].location);
    EXPECT_STREQ(finding["message"].GetString(), placed[i].message);
    EXPECT_EQ(finding["line"].GetInt(), placed[i].line);
    EXPECT_EQ(finding["column"].GetInt(), placed[i].column);
  }

  ProcessResult sarif = Loom(dir_, {"validate", "--output", "sarif", "-f", "kind.json,version.json"});
  JsonDocument parsed(sarif.out);
  ASSERT_TRUE(parsed.WholeValue()) << sarif.out;
  const JsonValue& run = (**parsed.WholeValue())["runs"][0];
  const JsonValue& results = run["results"];
  ASSERT_EQ(results.Size(), 2u);
  for (rapidjson::SizeType i = 0; i < 2; ++i) {
    EXPECT_STREQ(results[i]["ruleId"].GetString(), placed[i].rule);
    EXPECT_STREQ(run["tool"]["driver"]["rules"][results[i]["ruleIndex"].GetUint()]["id"].GetString(),
                 placed[i].rule);
    const JsonValue& region = results[i]["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(region["startLine"].GetInt(), placed[i].line);
    EXPECT_EQ(region["startColumn"].GetInt(), placed[i].column);
  }
}

// The SARIF driver names loom's version and where its releases are
// published, as the build sets them: here a build whose update server is
// the self-update test's.
TEST_F(ValidateReport, SarifDriverNamesTheVersionAndTheInformationUri) {
  test::ProcessOptions options;
  options.cwd = dir_.path().string();
  ProcessResult r =
      test::RunProcess({LOOM_OLDER_BIN, "validate", "--output", "sarif", "-f", "good.json"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  JsonDocument parsed(r.out);
  ASSERT_TRUE(parsed.WholeValue()) << r.out;
  const JsonValue& driver = (**parsed.WholeValue())["runs"][0]["tool"]["driver"];
  EXPECT_STREQ(driver["version"].GetString(), LOOM_OLDER_VERSION);
  EXPECT_STREQ(driver["informationUri"].GetString(), "https://" LOOM_UPDATE_HOST "/tools/loom/");
}

// With -d the paths are absolute; SARIF and the annotations name files below
// the working directory relative to it, as code scanning and pull requests expect.
TEST_F(ValidateReport, PathsAreRelativeToTheWorkingDirectory) {
  dir_.Write("configs/sub dir/bad.json", kBadPool);
  ProcessResult sarif = Loom(dir_, {"validate", "--output", "sarif", "-d", "configs", "-R"});
  EXPECT_EQ(sarif.status, 0) << sarif.err;
  EXPECT_NE(sarif.out.find(R"("uri": "configs/sub%20dir/bad.json")"), std::string::npos) << sarif.out;
  ProcessResult github = Loom(dir_, {"validate", "--output", "github", "-d", "configs", "-R"});
  EXPECT_EQ(github.status, 0) << github.err;
  EXPECT_EQ(github.out.rfind("::error file=configs/sub dir/bad.json,line=3,col=16,", 0), 0u) << github.out;
}

TEST_F(ValidateReport, InvalidDocumentsFailOnlyWithFailInvalid) {
  const std::string text = std::string("Validating:\n\t\u274C  FAIL\tbad.json\n") +
                           "\t\tDefinition.MetaData.Name - Name must be a lowercase string\n"
                           "\t\tDefinition.Spec.Connectors[0].Weighting - Weighting must be 1,000 or less\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"validate", "--output", "json", "-f", "bad.json"}, 0, ""},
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
       "Error: unknown output format \"xml\": use one of text, json, junit, github, sarif\n"},
      // The text report stops at a file it cannot validate, as it always has.
      {{"validate", "-f", "broken.json,good.json"},
       255,
       std::string("Validating:\nError: ") + kBrokenError + "\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir_, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

// Every secure field of every library and kind, once as a JSON number of the
// wrong type and once as it should be: no report, in any format, quotes a
// value, and nothing else written holds one. The documents lie outside the
// working and home folder, which must stay free of the markers.
TEST(ValidateReportSecrets, NoFormatQuotesASecret) {
  TempDir work;
  TempDir docs;
  for (size_t i = 0; i < test::SecureFields().size(); ++i) {
    docs.Write("wrong-" + std::to_string(100 + i) + ".json",
               test::SecureDocument(test::SecureFields()[i].owner, "wrong", test::SecretsWithWrongTypeAt(i)));
  }
  for (std::string_view owner : test::SecureFieldOwners()) {
    docs.Write("right-" + std::string(owner) + ".json",
               test::SecureDocument(owner, "right", test::SecretsAsText(1)));
  }
  const std::string stripe = (docs.path() / "wrong-105.json").string();
  for (const char* format : {"text", "json", "junit", "github", "sarif"}) {
    SCOPED_TRACE(format);
    ProcessResult r =
        Loom(work, {"validate", "--fail-invalid", "--output", format, "-d", docs.path().string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE((r.out + r.err)
                  .find("json: cannot unmarshal number into field StripeCredentials.apiKey of type string"),
              std::string::npos)
        << r.out << r.err;
    test::ExpectNoMarker(r.out, "standard output");
    test::ExpectNoMarker(r.err, "standard error");
    test::ExpectNoMarkerInFiles({work.path()});
  }
  ProcessResult text = Loom(work, {"validate", "-f", stripe});
  EXPECT_EQ(text.err,
            "Validating:\n\t\u274C  FAIL\t" + stripe +
                "\n\t\tconnector error - json: cannot unmarshal number into field StripeCredentials.apiKey "
                "of type string\n");
}

}  // namespace
}  // namespace loom
