/*
 * Checks the version report and the two helpers behind its build time. The report splits a string
 * of the form version-hash-seconds at its dashes and prints the parts that the flags ask for.
 * Dates are shown in the local zone, which is state of the whole process, so the fixture sets TZ
 * for each test and restores it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "cli/build_time.h"
#include "cmd/commands.h"

namespace loom {
namespace {

constexpr const char* kHash = "abcdef0123456789abcdef0123456789abcdef01";

// Runs each test in a known time zone and puts the caller's back afterwards.
class VersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because setenv may invalidate the pointer from getenv. An unset TZ leaves
    // the optional empty, which TearDown turns back into unset and not into an empty value.
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
    UseZone("UTC");
  }
  void TearDown() override {
    if (saved_tz_) {
      setenv("TZ", saved_tz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; without it a conversion may go on using the former zone.
    tzset();
  }

 private:
  std::optional<std::string> saved_tz_;
};

TEST_F(VersionTest, PrintsTheLinesTheFlagsAskFor) {
  const std::string full = std::string("0.4.0-") + kHash + "-1649859896";
  struct Case {
    std::string version_string;
    bool show_date;
    bool show_commit;
    std::string want;
  };
  // The short commit after -C is the first six characters of the hash, or all of a shorter one
  // such as abc. A leading dash gives an empty version, and the part behind it is still taken as
  // the hash.
  const Case cases[] = {
      {full, false, false, "Loom Version: 0.4.0\n"},
      {full, false, true, std::string("Loom Version: 0.4.0-Cabcdef\nCommit Hash: ") + kHash + "\n"},
      {full, true, false, "Loom Version: 0.4.0\nBuild Time: Wed Apr 13 14:24:56 UTC 2022\n"},
      {full, true, true,
       std::string("Loom Version: 0.4.0-Cabcdef\nBuild Time: Wed Apr 13 14:24:56 UTC 2022\nCommit Hash: ") +
           kHash + "\n"},
      // Missing parts print nothing for the flags that need them.
      {"0.4.0", true, true, "Loom Version: 0.4.0\n"},
      {"0.4.0-abc", true, true, "Loom Version: 0.4.0-Cabc\nCommit Hash: abc\n"},
      {"", true, true, "Loom Version: \n"},
      {"-abcdef99", false, true, "Loom Version: -Cabcdef\nCommit Hash: abcdef99\n"},
      // A build time that is no number is the epoch; parts after the third are ignored.
      {"0.4.0-abc-soon", true, false, "Loom Version: 0.4.0\nBuild Time: Thu Jan 1 00:00:00 UTC 1970\n"},
      {"0.4.0-abc-1649859896-rc1", true, false,
       "Loom Version: 0.4.0\nBuild Time: Wed Apr 13 14:24:56 UTC 2022\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionReport(c.version_string, c.show_date, c.show_commit), c.want)
        << c.version_string << " " << c.show_date << c.show_commit;
  }
}

TEST_F(VersionTest, BuildTimeFollowsTheLocalZone) {
  // In a POSIX zone string the number counts hours behind UTC, so 14:24:56 becomes 09:24:56.
  UseZone("EST5");
  EXPECT_EQ(FormatBuildTime(1649859896), "Wed Apr 13 09:24:56 EST 2022");
  UseZone("UTC");
  EXPECT_EQ(FormatBuildTime(-1), "Wed Dec 31 23:59:59 UTC 1969");
  // 2000 is divisible by 400 and so is a leap year, unlike most century years.
  EXPECT_EQ(FormatBuildTime(951782400), "Tue Feb 29 00:00:00 UTC 2000");
}

TEST_F(VersionTest, BuildTimeBeyondTheCalendarIsShownInUtc) {
  UseZone("EST5");
  // A year this large does not fit the int that struct tm keeps it in, so the zone set above is
  // not applied.
  EXPECT_EQ(FormatBuildTime(std::numeric_limits<int64_t>::max()), "Sun Dec 4 15:30:07 UTC 292277026596");
  EXPECT_EQ(FormatBuildTime(std::numeric_limits<int64_t>::min()), "Sun Jan 27 08:29:52 UTC -292277022657");
}

TEST(UnixSeconds, ReadsSignedDecimalsAndSaturates) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // A number past either end takes the nearest limit: one above the maximum gives kMax, while the
  // minimum itself is read exactly. A text with any other character gives 0 as a whole, so 12a is
  // not read as 12.
  const std::pair<const char*, int64_t> cases[] = {
      {"1649859896", 1649859896},
      {"+5", 5},
      {"-5", -5},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"99999999999999999999999", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999999", kMin},
      {"", 0},
      {"-", 0},
      {"12a", 0},
      {" 12", 0},
      {"0x10", 0},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseUnixSeconds(text), want) << text;
}

}  // namespace
}  // namespace loom
