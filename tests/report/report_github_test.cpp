#include "report/report_github.h"

#include <gtest/gtest.h>

#include <sstream>

namespace loom {
namespace {

// A message or property holding the runner's separators would end the
// command early or split it into other properties.
TEST(WorkflowCommandEscapes, EncodeWhatTheRunnerDecodes) {
  struct Case {
    std::string_view text;
    const char* data;
    const char* property;
  } cases[] = {
      {"100%", "100%25", "100%25"},
      {"a\r\nb", "a%0D%0Ab", "a%0D%0Ab"},
      {"x::y,z", "x::y,z", "x%3A%3Ay%2Cz"},
      {"Definition.Spec.Connectors[0]", "Definition.Spec.Connectors[0]", "Definition.Spec.Connectors[0]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeCommandData(c.text), c.data) << c.text;
    EXPECT_EQ(EscapeCommandProperty(c.text), c.property) << c.text;
  }
}

TEST(GithubReportWriter, OneCommandPerFindingAndPerUnreadableFile) {
  std::ostringstream out;
  GithubReportWriter writer(out, "/repo");
  writer.Start();
  writer.Add({"/repo/ok.json", FileOutcome::kValid, {}});
  writer.Add({"/repo/a,b.json",
              FileOutcome::kInvalid,
              {{"config version", "version mismatch", std::nullopt},
               {"Definition.MetaData.Name", "Name must be a lowercase string", TextPosition{3, 16}}}});
  writer.Add({"/elsewhere/c.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "failed: no\nfile"});
  writer.Finish();
  EXPECT_EQ(out.str(),
            "::error file=a%2Cb.json,title=config version::version mismatch\n"
            "::error file=a%2Cb.json,line=3,col=16,title=Definition.MetaData.Name::Name must be a lowercase "
            "string\n"
            "::error file=/elsewhere/c.json,title=loom validate::failed: no%0Afile\n");
}

// The runner prints what it does not decode as it is: an escape or a stray
// byte in a file name is spelled out, a line feed too, so that no name can
// end the command and start one of its own. A document that is not JSON is
// placed where its text goes wrong.
TEST(GithubReportWriter, SpellsOutControlsInNamesAndPlacesSyntaxErrors) {
  std::ostringstream out;
  GithubReportWriter writer(out, "/repo");
  writer.Add({"/repo/a\n::error file=x::forged\x1b[2J\xFF.json",
              FileOutcome::kInvalid,
              {{"json", "json: unknown field \"x\"", std::nullopt}}});
  writer.Add({"b\a.json",
              FileOutcome::kError,
              {},
              std::nullopt,
              std::nullopt,
              "failed: broken",
              TextPosition{6, 9}});
  EXPECT_EQ(
      out.str(),
      "::error file=a\\u000a%3A%3Aerror file=x%3A%3Aforged\\u001b[2J\\xff.json,title=json::json: unknown "
      "field \"x\"\n"
      "::error file=b\\u0007.json,line=6,col=9,title=loom validate::failed: broken\n");
}

}  // namespace
}  // namespace loom
