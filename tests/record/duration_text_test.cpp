/*
 * Checks the reading of duration texts into a signed 64-bit count of nanoseconds. One
 * parameterized suite compares accepted texts with their counts, and the other checks that refused
 * texts leave the caller's variable untouched.
 */
#include "record/duration_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace loom {
namespace {

struct ValidCase {
  const char* text;
  int64_t want;
};

class DurationTextValidTest : public testing::TestWithParam<ValidCase> {};

TEST_P(DurationTextValidTest, ReadsNanoseconds) {
  // No case expects 12345, so a parser that reported success without storing a result would fail
  // here.
  int64_t got = 12345;
  ASSERT_TRUE(ParseDurationText(GetParam().text, got)) << GetParam().text;
  EXPECT_EQ(got, GetParam().want);
}

// Parts add up: 1m0.5s is 60000000000 plus 500000000. Both Unicode spellings of the micro sign are
// read, and fraction digits below one nanosecond are dropped. The negative limit is one further
// from zero than the positive one, so its magnitude does not fit in int64_t.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTextValidTest,
                         testing::Values(ValidCase{"0", 0}, ValidCase{"-0", 0}, ValidCase{"+0", 0},
                                         ValidCase{"0s", 0}, ValidCase{"2ns", 2}, ValidCase{"1us", 1000},
                                         ValidCase{"1\xC2\xB5s", 1000}, ValidCase{"1\xCE\xBCs", 1000},
                                         ValidCase{"250ms", 250000000}, ValidCase{"5s", 5000000000},
                                         ValidCase{"1.5s", 1500000000}, ValidCase{"1.s", 1000000000},
                                         ValidCase{".5s", 500000000}, ValidCase{"-1.5s", -1500000000},
                                         ValidCase{"+2m", 120000000000}, ValidCase{"1h30m", 5400000000000},
                                         ValidCase{"1m0.5s", 60500000000}, ValidCase{"0.000000001s", 1},
                                         ValidCase{"1.0000000000000000000001s", 1000000000},
                                         ValidCase{"9223372036854775807ns", INT64_MAX},
                                         ValidCase{"-9223372036854775808ns", INT64_MIN}));

class DurationTextInvalidTest : public testing::TestWithParam<const char*> {};

TEST_P(DurationTextInvalidTest, RefusesTheText) {
  int64_t got = 12345;
  EXPECT_FALSE(ParseDurationText(GetParam(), got)) << GetParam();
  EXPECT_EQ(got, 12345) << "a refused text leaves the result alone";
}

// Only a single zero may go without a unit, hence "1" and "00" are refused. 2562048h overflows
// through its unit: it is 9223372800000000000 nanoseconds, just above the largest int64_t.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTextInvalidTest,
                         testing::Values("", "-", "+", "1..5s", ".s", "-.s", "s", "1", "00", "1.5", "1x",
                                         "1S", "1s.", "1s2", "1 s", " 1s", "1s ", "--1s", "1e3s", "1,5s",
                                         "9223372036854775808ns", "-9223372036854775809ns", "2562048h",
                                         "99999999999999999999ns"));

}  // namespace
}  // namespace loom
