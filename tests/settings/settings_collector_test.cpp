/*
 * Fills a settings collector and checks that later values win and that Put and Charge draw on one
 * limit of 16 MiB.
 */
#include "settings/settings_collector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace loom {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(SettingsCollectorTest, LaterKeysReplaceEarlierOnes) {
  SettingsCollector out;
  ASSERT_TRUE(out.Put("a", "1"));
  ASSERT_TRUE(out.Put("b", "2"));
  ASSERT_TRUE(out.Put("a", "3"));
  EXPECT_EQ(std::move(out).Take(), (SettingsMap{{"a", "3"}, {"b", "2"}}));
}

TEST(SettingsCollectorTest, BytesPutAndChargedShareOneBound) {
  SettingsCollector out;
  ASSERT_TRUE(out.Put(std::string(8 * kMiB - 1, 'k'), "v"));  // 8 MiB
  // One byte is now left, too little for the two bytes of the next Put. That refused Put must not
  // count, or the Charge(1) after it would fail.
  ASSERT_TRUE(out.Charge(8 * kMiB - 1));
  // Replacing a key still counts: the bound is on the work done.
  auto over = out.Put("k", "v");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "keys and values longer than 16777216 bytes in all");
  ASSERT_TRUE(out.Charge(1)) << "exactly 16 MiB is within the bound";
  EXPECT_FALSE(out.Charge(1));
  EXPECT_FALSE(SettingsCollector().Charge(SIZE_MAX)) << "no wrap-around";
}

}  // namespace
}  // namespace loom
