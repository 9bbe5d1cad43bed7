#pragma once

// What a file's status tells of its content without reading it. A regular
// file that shows the same device, inode, size and times as when it was read
// has not been written to since, provided it had last been written long
// enough before that read: a file system keeps times only as fine as its
// clock ticks (two seconds on some), so a write in the same tick as the one
// before would leave the times as they were. A file written that recently
// gets no stamp, and its reader compares bytes instead.

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

namespace loom {

/// The identity and last-write times of a regular file.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

/// The clock that file systems stamp writes with, read before a file's
/// status is taken for StampOf.
timespec StampClock();

/// The stamp of the file whose status `st` was taken after `clock` was read
/// (StampClock) and before its bytes were: none when it is not a regular
/// file, or when its modification or change time is less than two seconds
/// before `clock` (or after it), too close for a later write to be sure to
/// move them.
std::optional<FileStamp> StampOf(const struct stat& st, timespec clock);

/// Whether `path` is still the file of `stamp`, unwritten since: one stat.
/// False says only "not shown": the caller compares the bytes.
bool StampHolds(const std::string& path, const FileStamp& stamp);

}  // namespace loom
