#include "settings/toml_settings.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

// Malformed values on which the TOML library's own assertions fail; every
// build must report them as syntax errors rather than abort.
TEST(ParseTomlSettingsTest, ReportsValuesThatTheLibraryMisreadsAsSyntaxErrors) {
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
