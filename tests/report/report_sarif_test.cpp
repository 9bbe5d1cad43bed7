#include "report/report_sarif.h"

#include <gtest/gtest.h>

#include <sstream>

#include "json/document.h"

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

// A finding with no place in the file still names the file, without a
// region; each kind of check is its own rule.
TEST(SarifReportWriter, FindingWithoutAPlaceHasNoRegion) {
  std::ostringstream out;
  SarifReportWriter writer(out, "/repo");
  writer.Start();
  writer.Add({"a.json", FileOutcome::kInvalid, {{"config version", "version mismatch", std::nullopt}}});
  writer.Finish();
  const std::string sarif = out.str();
  EXPECT_NE(sarif.find("\"text\": \"config version: version mismatch\""), std::string::npos);
  EXPECT_NE(sarif.find("\"ruleId\": \"spec-version\""), std::string::npos);
  EXPECT_NE(sarif.find("\"uri\": \"a.json\"\n"), std::string::npos);
  EXPECT_EQ(sarif.find("region"), std::string::npos);
}

// A document that is not JSON breaks the rule an unknown kind breaks and is
// placed where its text goes wrong; a file that cannot be read has no place.
TEST(SarifReportWriter, SyntaxErrorHasTheSyntaxRuleAndARegion) {
  std::ostringstream out;
  SarifReportWriter writer(out, "/repo");
  writer.Start();
  writer.Add({"a.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "broken", TextPosition{6, 9}});
  writer.Add({"b.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "unreadable"});
  writer.Finish();
  const std::string sarif = out.str();
  JsonDocument parsed(sarif);
  ASSERT_TRUE(parsed.WholeValue()) << sarif;
  const JsonValue& results = (**parsed.WholeValue())["runs"][0]["results"];
  ASSERT_EQ(results.Size(), 2u) << sarif;
  EXPECT_STREQ(results[0]["ruleId"].GetString(), "json-syntax");
  EXPECT_EQ(results[0]["ruleIndex"].GetInt(), 0);
  const JsonValue& region = results[0]["locations"][0]["physicalLocation"]["region"];
  EXPECT_EQ(region["startLine"].GetInt(), 6);
  EXPECT_EQ(region["startColumn"].GetInt(), 9);
  EXPECT_STREQ(results[1]["ruleId"].GetString(), "file-error");
  EXPECT_FALSE(results[1]["locations"][0]["physicalLocation"].HasMember("region"));
}

}  // namespace
}  // namespace loom
