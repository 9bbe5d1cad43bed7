#include "batch/jobs.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

TEST(ParseJobs, TakesAWholeNumberFromOne) {
  EXPECT_EQ(*ParseJobs("1"), 1u);
  EXPECT_EQ(*ParseJobs("4"), 4u);
  EXPECT_EQ(*ParseJobs("1024"), 1024u);
  // By default, the cores the process may run on: at least one.
  EXPECT_GE(*ParseJobs(""), 1u);
}

TEST(ParseJobs, RefusesAnythingElseNamingTheFlag) {
  for (const std::string text : {"0", "-1", "x", "2x", " 2", "1.5", "1025", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    auto jobs = ParseJobs(text);
    ASSERT_FALSE(jobs);
    EXPECT_EQ(jobs.error().message,
              "invalid argument \"" + text + "\" for \"--jobs\" flag: must be a whole number from 1 to 1024");
  }
}

}  // namespace
}  // namespace loom
