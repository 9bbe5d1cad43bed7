/*
 * Turns a job count into a thread count, querying the system only when that count is zero or
 * negative.
 */
#include "batch/jobs.h"

#include <sched.h>

#include <algorithm>

#include "util/cpu_quota.h"

namespace loom {

unsigned AvailableCores() {
  unsigned cores = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  // On failure the count stays 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    cores = static_cast<unsigned>(CPU_COUNT(&set));
  }
  // The quota can only lower the count: 8 cores with quota 2 give 2.
  if (std::optional<unsigned> quota = ProcessCpuQuota()) cores = std::min(cores, *quota);
  return cores;
}

unsigned PassThreads(int jobs) { return jobs > 0 ? static_cast<unsigned>(jobs) : AvailableCores(); }

}  // namespace loom
