#include "settings/toml_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_fixtures.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;

TEST(TomlSettingsTest, DeepTextIsRefusedBeforeItIsParsed) {
  auto deepest = ParseTomlSettings(Join({"a", Repeat(".a", 63), " = 1\n"}));
  ASSERT_TRUE(deepest) << deepest.error().message;
  EXPECT_EQ(*deepest, (SettingsMap{{Join({"a", Repeat(".a", 63)}), "1"}}));

  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"dotted key", Join({"a", Repeat(".a", 64), " = 1\n"}), "toml: line 1: nesting deeper than 64 levels"},
      {"long dotted key", Join({"x = 1\n", Repeat("a.", 100000), "a = 1\n"}),
       "toml: line 2: nesting deeper than 64 levels"},
      {"table header", Join({"[", Repeat("a.", 100000), "a]\n"}),
       "toml: line 1: nesting deeper than 64 levels"},
      {"key under a deep header", Join({"[a", Repeat(".a", 60), "]\nb.c.d.e = 1\n"}),
       "toml: line 2: nesting deeper than 64 levels"},
      {"inline tables", Join({"x = ", Repeat("{a = ", 1000)}), "toml: line 1: nesting deeper than 64 levels"},
      {"arrays", Join({"x = [\n", Repeat("[", 1000)}), "toml: line 2: nesting deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = ParseTomlSettings(c.text);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.want);
  }
}

TEST(TomlSettingsTest, LongTableNameOverManyKeysIsBounded) {
  // Every key repeats its 1 MiB table name: the sixteenth passes 16 MiB.
  std::string text = Join({"[\"", std::string(size_t{1} << 20, 't'),
                           "\"]\na = 1\nb = 1\nc = 1\nd = 1\ne = 1\nf = 1\ng = 1\nh = 1\n"
                           "i = 1\nj = 1\nk = 1\nl = 1\nm = 1\nn = 1\no = 1\np = 1\n"});
  auto got = ParseTomlSettings(text);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "toml: line 17: keys and values longer than 16777216 bytes in all");
}

// The TOML library asserts on a header broken by a line feed in debug builds;
// such a file is an error like any other malformed one.
TEST(TomlSettingsTest, HeaderBrokenByALineFeedIsAnError) {
  auto got = ParseTomlSettings("a = 1\n[ \nb = 2\n");
  ASSERT_FALSE(got);
  EXPECT_EQ(
      got.error().message,
      "toml: line 2: Error while parsing key: expected bare key starting character or string delimiter, saw "
      "'\\n'");
}

// Malformed values on which the TOML library's own assertions fail; every
// build must report them as syntax errors rather than abort.
TEST(TomlSettingsTest, ReportsValuesThatTheLibraryMisreadsAsSyntaxErrors) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"a = 1\nwhen = 1979-05-27T;7:33\n",
       "toml: line 2: Error while parsing time: expected 2-digit hour, saw ';'"},
      {"when = 1979-05-27t-7:33:00Z\n",
       "toml: line 1: Error while parsing time: expected 2-digit hour, saw '-'"},
  };
  for (const Case& c : cases) {
    auto got = ParseTomlSettings(c.text);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().message, c.want);
  }
}

}  // namespace
}  // namespace loom
