#include "settings/ini_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_fixtures.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;

TEST(IniSettingsTest, LongSectionNameOverManyKeysIsBounded) {
  // Every key repeats its 1 MiB section name: the sixteenth passes 16 MiB.
  std::string text = test::Join({"[", std::string(size_t{1} << 20, 's'), "]\n", Repeat("a = 1\n", 16)});
  auto got = ParseIniSettings(text);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "ini: line 17: keys and values longer than 16777216 bytes in all");
}

}  // namespace
}  // namespace loom
