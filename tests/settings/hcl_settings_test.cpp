/*
 * Pins two bounds of the HCL parser, on nesting depth and on the total size of keys and values.
 * The texts are built by repetition to end just inside a bound or to pass it, and the full message
 * is compared, line number included.
 */
#include "settings/hcl_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_fixtures.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;

TEST(HclSettingsTest, NestingStopsAtTheBound) {
  // The file's body is the first level, so 63 blocks hold the deepest key.
  auto deepest = ParseHclSettings(Join({Repeat("a {\n", 63), "b = 1\n", Repeat("}\n", 63)}));
  ASSERT_TRUE(deepest) << deepest.error().message;
  EXPECT_EQ(*deepest, (SettingsMap{{Join({Repeat("a.", 63), "b"}), "1"}}));

  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  // The texts with 100000 openings are never closed, so the depth error has to come while reading,
  // before the end of the text is reached.
  const Case cases[] = {
      {"blocks", Repeat("a {\n", 64), "hcl: line 64: nesting deeper than 64 levels"},
      {"many blocks", Repeat("a {", 100000), "hcl: line 1: nesting deeper than 64 levels"},
      {"labelled blocks", Repeat("a \"l\" {", 100000), "hcl: line 1: nesting deeper than 64 levels"},
      {"objects", Repeat("a = {", 100000), "hcl: line 1: nesting deeper than 64 levels"},
      {"lists", Join({"a = [\n", Repeat("[", 100000)}), "hcl: line 2: nesting deeper than 64 levels"},
      {"list in a deep block", Join({Repeat("a {", 63), "b = [[1]]"}),
       "hcl: line 1: nesting deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = ParseHclSettings(c.text);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.want);
  }
}

TEST(HclSettingsTest, LongBlockNameOverManyKeysIsBounded) {
  // Every key repeats its 1 MiB block name: the sixteenth passes 16 MiB.
  std::string text = Join({std::string(size_t{1} << 20, 'n'), " {\n", Repeat("a = 1\n", 16), "}\n"});
  auto got = ParseHclSettings(text);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "hcl: line 17: keys and values longer than 16777216 bytes in all");
}

}  // namespace
}  // namespace loom
