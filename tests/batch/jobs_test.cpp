#include "batch/jobs.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace loom {
namespace {

TEST(PassThreads, TakesWhatIsAsked) {
  EXPECT_EQ(PassThreads(1), 1u);
  EXPECT_EQ(PassThreads(3), 3u);
  EXPECT_EQ(PassThreads(1024), 1024u);
}

// A run pinned to one core (taskset, a CI runner's affinity) starts one
// thread by default, however many cores the machine has. The mask is the
// calling thread's, so pinning this thread is what a pinned process shows.
TEST(PassThreads, ByDefaultTakesTheOneCoreAPinnedRunMayUse) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
    if (CPU_ISSET(cpu, &before)) first = cpu;
  }
  ASSERT_GE(first, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned cores = AvailableCores();
  const unsigned threads = PassThreads(0);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(cores, 1u);
  EXPECT_EQ(threads, 1u);
}

}  // namespace
}  // namespace loom
