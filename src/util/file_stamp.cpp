#include "util/file_stamp.h"

namespace loom {
namespace {

// The coarsest clock a file system that loom may read from keeps: FAT's
// modification time counts in two seconds.
constexpr time_t kCoarsestTick = 2;

// Whether `time` is at least the coarsest tick before `clock`.
bool WellBefore(const timespec& time, const timespec& clock) {
  if (time.tv_sec != clock.tv_sec - kCoarsestTick) return time.tv_sec < clock.tv_sec - kCoarsestTick;
  return time.tv_nsec <= clock.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

timespec StampClock() {
  // The coarse clock is the one the kernel stamps writes with: a write made
  // after this reading gets a time no earlier than it.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

std::optional<FileStamp> StampOf(const struct stat& st, timespec clock) {
  if (!S_ISREG(st.st_mode) || !WellBefore(st.st_mtim, clock) || !WellBefore(st.st_ctim, clock)) {
    return std::nullopt;
  }
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool StampHolds(const std::string& path, const FileStamp& stamp) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == stamp.device &&
         st.st_ino == stamp.inode && st.st_size == stamp.size && SameTime(st.st_mtim, stamp.modified) &&
         SameTime(st.st_ctim, stamp.changed);
}

}  // namespace loom
