/*
 * Checks how file paths turn into URIs and what is written for a finding that has no position. The
 * writer is driven in the order Start, Add, Finish, and its text is then searched for fragments,
 * so key spelling and spacing count too.
 */
#include "cmd/report_sarif.h"

#include <gtest/gtest.h>

#include <sstream>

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
  // "/repository" begins with the letters of "/repo" but is another folder, so the match has to
  // end at a path separator.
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
  // The newline right after the value means no comma follows, so uri is the last member of its
  // object.
  EXPECT_NE(sarif.find("\"uri\": \"a.json\"\n"), std::string::npos);
  EXPECT_EQ(sarif.find("region"), std::string::npos);
}

}  // namespace
}  // namespace loom
