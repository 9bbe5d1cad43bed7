/*
 * Checks how file reports become a SARIF 2.1.0 log and how paths become the URIs in it. PathUri is
 * tested alone with pairs of path and working directory. The log test passes reports through
 * Start, Add and Finish and compares the whole output with a shared opening, the results of the
 * case and a shared closing. The comparison is exact, so a change of indentation, member order or
 * rule list in the writer has to be repeated in these texts.
 */
#include "report/report_sarif.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace loom {
namespace {

TEST(PathUri, RelativeBelowTheWorkingDirectoryElseAFileUri) {
  struct Case {
    std::string_view path, working_dir;
    const char* uri;
  } cases[] = {
      {"configs/a.json", "/repo", "configs/a.json"},
      {"/repo/configs/a b.json", "/repo", "configs/a%20b.json"},
      {"/repo/configs/a.json", "/repo/", "configs/a.json"},
      {"/repository/a.json", "/repo", "file:///repository/a.json"},
      {"/etc/a#1.json", "/repo", "file:///etc/a%231.json"},
      {"/a.json", "/", "a.json"},
      {"/a.json", "", "file:///a.json"},
      {"\xC3\xA9.json", "/repo", "%C3%A9.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUri(c.path, c.working_dir), c.uri) << c.path;
}

// What every log opens with, up to the opening of its results: the tool and
// its rules, one per kind of check, in the order results name them by index.
constexpr const char* kOpening = R"({
  "$schema": "https://json.schemastore.org/sarif-2.1.0.json",
  "version": "2.1.0",
  "runs": [
    {
      "tool": {
        "driver": {
          "name": "loom",
          "version": "1.2.3",
          "informationUri": "https://updates.example/tools/loom/",
          "rules": [
            {
              "id": "json-syntax",
              "shortDescription": {
                "text": "A file is not a single well-formed JSON document"
              }
            },
            {
              "id": "spec-version",
              "shortDescription": {
                "text": "The specification version is not one loom validates"
              }
            },
            {
              "id": "field-rule",
              "shortDescription": {
                "text": "A member of a configuration document breaks a rule of its kind"
              }
            },
            {
              "id": "file-error",
              "shortDescription": {
                "text": "A file cannot be read or its header does not decode"
              }
            },
            {
              "id": "unknown-kind",
              "shortDescription": {
                "text": "A configuration document's kind is none that loom knows"
              }
            },
            {
              "id": "unsupported-spec-version",
              "shortDescription": {
                "text": "A configuration document's specVersion is missing or not one loom knows"
              }
            }
          ]
        }
      },
      "columnKind": "unicodeCodePoints",
      "results": [)";

// What closes the run and the log after the results' closing bracket.
constexpr const char* kClosing = R"(
    }
  ]
}
)";

// Each kind of check is its own rule; a finding names its field in the
// message and as a logical location, and has a region only when it has a
// place in the file. A document that is not JSON breaks the rule an unknown
// kind breaks and is placed where its text goes wrong; a file that cannot be
// read has no place. Files below the working directory are named relative
// to it, others by a file URI.
TEST(SarifReportWriter, WritesTheWholeLog) {
  // The cases tie each kind of report to a rule. A kError file with a position gives json-syntax,
  // index 0, and one without gives file-error, index 3. A finding at "config version" gives
  // spec-version and one at "json" gives json-syntax, unless the finding carries
  // FindingRule::kUnknownKind, which gives unknown-kind, index 4. A finding's text is its
  // location, a colon and its message, hence "json: json: unknown field"; a file error shows its
  // bare message and has no logical location.
  struct Case {
    const char* name;
    // Several files in one case show that valid and skipped ones add nothing and that results from
    // separate Add calls are joined by a comma. The results follow the order of the files and,
    // within a file, the order of its findings.
    std::vector<FileReport> files;
    // Continues directly after the opening bracket that ends kOpening. A case without results is
    // therefore just "]", which makes an empty array on one line, while the others begin with a
    // line break.
    const char* results;  // from the first result to the results' closing bracket
  } cases[] = {
      {"valid and skipped files have no result",
       {{"/repo/ok.json", FileOutcome::kValid, {}}, {"/repo/project.json", FileOutcome::kSkipped, {}}},
       "]"},
      {"findings with and without a place",
       {{"/repo/ok.json", FileOutcome::kValid, {}},
        {"/repo/configs/a b.json",
         FileOutcome::kInvalid,
         {{"config version", "version mismatch", std::nullopt},
          {"Definition.MetaData.Name", "Name must be a lowercase string", TextPosition{3, 16}}}}},
       R"(
        {
          "ruleId": "spec-version",
          "ruleIndex": 1,
          "level": "error",
          "message": {
            "text": "config version: version mismatch"
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "configs/a%20b.json"
                }
              },
              "logicalLocations": [
                {
                  "fullyQualifiedName": "config version"
                }
              ]
            }
          ]
        },
        {
          "ruleId": "field-rule",
          "ruleIndex": 2,
          "level": "error",
          "message": {
            "text": "Definition.MetaData.Name: Name must be a lowercase string"
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "configs/a%20b.json"
                },
                "region": {
                  "startLine": 3,
                  "startColumn": 16
                }
              },
              "logicalLocations": [
                {
                  "fullyQualifiedName": "Definition.MetaData.Name"
                }
              ]
            }
          ]
        }
      ])"},
      {"a document that is not JSON and a file that cannot be read",
       {{"a.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "broken", TextPosition{6, 9}},
        {"/elsewhere/b.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "unreadable"}},
       R"(
        {
          "ruleId": "json-syntax",
          "ruleIndex": 0,
          "level": "error",
          "message": {
            "text": "broken"
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "a.json"
                },
                "region": {
                  "startLine": 6,
                  "startColumn": 9
                }
              }
            }
          ]
        },
        {
          "ruleId": "file-error",
          "ruleIndex": 3,
          "level": "error",
          "message": {
            "text": "unreadable"
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "file:///elsewhere/b.json"
                }
              }
            }
          ]
        }
      ])"},
      {"a finding of the syntax rule",
       {{"typed.json", FileOutcome::kInvalid, {{"json", "json: unknown field \"x\"", std::nullopt}}}},
       R"(
        {
          "ruleId": "json-syntax",
          "ruleIndex": 0,
          "level": "error",
          "message": {
            "text": "json: json: unknown field \"x\""
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "typed.json"
                }
              },
              "logicalLocations": [
                {
                  "fullyQualifiedName": "json"
                }
              ]
            }
          ]
        }
      ])"},
      {"an unknown kind, placed at its member",
       {{"pool.json",
         FileOutcome::kInvalid,
         {{"json", "kind:`Pool`, version:`v1` has not been implemented", TextPosition{2, 3},
           FindingRule::kUnknownKind}}}},
       R"(
        {
          "ruleId": "unknown-kind",
          "ruleIndex": 4,
          "level": "error",
          "message": {
            "text": "json: kind:`Pool`, version:`v1` has not been implemented"
          },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": {
                  "uri": "pool.json"
                },
                "region": {
                  "startLine": 2,
                  "startColumn": 3
                }
              },
              "logicalLocations": [
                {
                  "fullyQualifiedName": "json"
                }
              ]
            }
          ]
        }
      ])"},
  };
  for (const Case& c : cases) {
    // A new stream and writer for every case, since the expected text is one complete log and the
    // first result must not be preceded by a comma.
    std::ostringstream out;
    // The version and the address given here reappear in kOpening as "version" and
    // "informationUri", so both places have to change together. "/repo" is the directory that
    // turns "/repo/configs/a b.json" into "configs/a%20b.json" in the results.
    SarifReportWriter writer(out, "/repo", {"1.2.3", "https://updates.example/tools/loom/"});
    writer.Start();
    for (const FileReport& file : c.files) writer.Add(file);
    // The output is compared after this call, because the log has to be closed even when no file
    // produced a result.
    writer.Finish();
    // kOpening is a plain character pointer, so it is made a string first and the other parts are
    // appended to it. The case name is printed because two long logs side by side do not show
    // which case failed.
    EXPECT_EQ(out.str(), std::string(kOpening).append(c.results).append(kClosing)) << c.name;
  }
}

}  // namespace
}  // namespace loom
