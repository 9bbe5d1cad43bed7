#include "batch/jobs.h"

#include <sched.h>

#include <charconv>
#include <string>

#include "util/quote.h"

namespace loom {
namespace {

// More threads than this would only wait on one another and on the disk.
constexpr unsigned kMaxJobs = 1024;

}  // namespace

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

Expected<unsigned> ParseJobs(std::string_view text) {
  if (text.empty()) return AvailableCores();
  unsigned jobs = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > kMaxJobs) {
    return Unexpected("invalid argument " + QuoteText(text) +
                      " for \"--jobs\" flag: must be a whole number from 1 to " + std::to_string(kMaxJobs));
  }
  return jobs;
}

}  // namespace loom
