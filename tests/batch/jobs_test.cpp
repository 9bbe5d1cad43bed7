#include "batch/jobs.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(PassThreads, TakesWhatIsAskedOrTheCoresTheProcessMayUse) {
  EXPECT_EQ(PassThreads(1), 1u);
  EXPECT_EQ(PassThreads(1024), 1024u);
  EXPECT_EQ(PassThreads(0), AvailableCores());
  EXPECT_GE(AvailableCores(), 1u);
}

}  // namespace
}  // namespace loom
