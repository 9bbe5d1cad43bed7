/*
 * Tests the version parser and the ordering that decides whether one version is newer than
 * another. ParseVersion is checked through the text VersionText gives back or through its exact
 * error message. The comparison tests build their operands with the same parser, so a parser fault
 * shows up there too. Everything works on strings in memory, with no state shared between tests.
 */
#include "update/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

// One table row; which meaning result has depends on the test that uses it.
struct ParseCase {
  std::string text;
  std::string result;  // normalised text, or the error message
};

TEST(ParseVersion, AcceptsTheGrammarAndNormalises) {
  // Missing parts become zero and leading zeros of the three numbers go, but a pre-release keeps
  // its spelling: 1.2-x-y.01 becomes 1.2.0-x-y.01. The last number is 2^63 - 1, the largest that
  // is accepted.
  const std::vector<ParseCase> cases = {
      {"1.2.3", "1.2.3"},
      {"v0.5", "0.5.0"},
      {"7", "7.0.0"},
      {"01.002.3", "1.2.3"},
      {"1.2.3-rc.1+build.5", "1.2.3-rc.1+build.5"},
      {"1.2-x-y.01", "1.2.0-x-y.01"},
      {"1+meta-data", "1.0.0+meta-data"},
      {"9223372036854775807.0.0", "9223372036854775807.0.0"},
  };
  for (const auto& c : cases) {
    Expected<SemanticVersion> version = ParseVersion(c.text);
    ASSERT_TRUE(version) << c.text << ": " << version.error().message;
    EXPECT_EQ(VersionText(*version), c.result) << c.text;
  }
}

TEST(ParseVersion, RejectsTextOutsideTheGrammar) {
  // Surrounding blanks are refused here, so a caller that reads a version from a file has to trim
  // it first.
  const std::vector<std::string> cases = {
      "",          "v",         "V1.2.3",     " 1.2.3",
      "1.2.3 ",    "1.",        "1..2",       "1.2.3.4",
      "1.2.3-",    "1.2.3+",    "1.2.3-a..b", "1.2.3-a.",
      "1.2.3-a_b", "1.2.3+a+b", "latest",     "<html>404 page not found</html>"};
  for (const auto& text : cases) {
    Expected<SemanticVersion> version = ParseVersion(text);
    ASSERT_FALSE(version) << text;
    EXPECT_EQ(version.error().message, "Invalid Semantic Version") << text;
  }
}

TEST(ParseVersion, ReportsNumbersBeyondSixtyFourBits) {
  // The second number is 2^63, one too many for a signed 64-bit value. The message quotes the
  // offending part alone, not the whole version.
  const std::vector<ParseCase> cases = {
      {"99999999999999999999.0.0",
       "Error parsing version segment: parsing \"99999999999999999999\": value out of range"},
      {"1.9223372036854775808",
       "Error parsing version segment: parsing \"9223372036854775808\": value out of range"},
  };
  for (const auto& c : cases) {
    Expected<SemanticVersion> version = ParseVersion(c.text);
    ASSERT_FALSE(version) << c.text;
    EXPECT_EQ(version.error().message, c.result);
  }
}

SemanticVersion Parsed(const std::string& text) {
  Expected<SemanticVersion> version = ParseVersion(text);
  // EXPECT is used since ASSERT cannot stand in a function that returns a value; after a failure
  // the default version lets the test go on.
  EXPECT_TRUE(version) << text;
  return version ? *version : SemanticVersion{};
}

TEST(CompareVersions, OrdersByPrecedence) {
  // Each entry ranks strictly below every later one.
  const std::vector<std::string> ascending = {
      "0.4.0-rc1",
      "0.4.0",
      "0.4.1",
      "1.0.0-1",
      "1.0.0-2",
      "1.0.0-10",
      "1.0.0-99999999999999999999",
      "1.0.0-Z",
      "1.0.0-alpha",
      "1.0.0-alpha.1",
      "1.0.0-alpha.beta",
      "1.0.0-alpha-b",
      "1.0.0-beta",
      "1.0.0-beta.2",
      "1.0.0-beta.11",
      "1.0.0-rc.1",
      "1.0.0",
      "1.0.1",
      "1.1.0",
      "2.0.0",
      "10.0.0",
  };
  // Every pair is tried in both directions and against itself, so the result must be exactly -1, 0
  // or 1.
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      int c = CompareVersions(Parsed(ascending[i]), Parsed(ascending[j]));
      int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(c, expected) << ascending[i] << " vs " << ascending[j];
    }
  }
}

TEST(CompareVersions, IgnoresMetadataAndSpelling) {
  // Build metadata has no say in the order, and rc.01 equals rc.1 because numeric parts compare by
  // value.
  const std::vector<std::pair<std::string, std::string>> equal = {
      {"1.0.0+a", "1.0.0+b"}, {"v1", "1.0.0"}, {"1.0.0-rc.01", "1.0.0-rc.1"}, {"1.2.3-x+y", "v1.2.3-x"}};
  for (const auto& [a, b] : equal) EXPECT_EQ(CompareVersions(Parsed(a), Parsed(b)), 0) << a << " vs " << b;
}

}  // namespace
}  // namespace loom
