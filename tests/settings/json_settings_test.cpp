#include "settings/json_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_fixtures.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;

// `levels` objects, one per line, each the value of "a", around a 1.
std::string NestedObjects(size_t levels) {
  return Join({Repeat("{\"a\":\n", levels), "1", Repeat("}", levels)});
}

TEST(JsonSettingsTest, NestingStopsAtTheBound) {
  auto deepest = ParseJsonSettings(NestedObjects(64));
  ASSERT_TRUE(deepest) << deepest.error().message;
  EXPECT_EQ(*deepest, (SettingsMap{{Join({"a", Repeat(".a", 63)}), "1"}}));

  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {NestedObjects(65), "json: line 65: nesting deeper than 64 levels"},
      {Repeat("{\"a\":", 50000), "json: line 1: nesting deeper than 64 levels"},
      // Arrays hold no settings but nest all the same.
      {Join({"{\"list\":\n", Repeat("[", 50000)}), "json: line 2: nesting deeper than 64 levels"},
      {Repeat("[", 50000), "json: line 1: nesting deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    auto got = ParseJsonSettings(c.text);
    ASSERT_FALSE(got) << c.text.substr(0, 40);
    EXPECT_EQ(got.error().message, c.want);
  }
}

TEST(JsonSettingsTest, LongNameOverManyKeysIsBounded) {
  // Every key under the object repeats its 1 MiB name: the sixteenth passes 16 MiB.
  std::string text =
      Join({"{\"", std::string(size_t{1} << 20, 'n'), "\": {", Repeat("\n\"a\": 1,", 16), "\n\"z\": 1}}"});
  auto got = ParseJsonSettings(text);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "json: line 17: keys and values longer than 16777216 bytes in all");
}

TEST(JsonSettingsTest, ObjectsInsideArraysGiveNoKeys) {
  auto got = ParseJsonSettings(R"({"a": [{"b": 1}, [{"c": {"d": 2}}]], "e": {"f": [3], "g": 4}})");
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, (SettingsMap{{"e.g", "4"}}));
}

}  // namespace
}  // namespace loom
