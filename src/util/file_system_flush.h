#pragma once

// Making many newly written files durable at once. Syncing each file (and its
// folder) as it is written costs a disk flush per file; instead a mark is set
// on the file system before the writing starts, and one flush at the end
// writes out everything since, files and folder entries alike, and reports
// any write-back error that happened in between.

#include <string>

#include "util/expected.h"
#include "util/fd.h"

namespace loom {

/// A mark on the file system that holds one directory.
class FileSystemFlush {
 public:
  /// Sets the mark on the file system of `directory`. Errors read
  /// "open <directory>: <reason>".
  static Expected<FileSystemFlush> Mark(const std::string& directory);

  FileSystemFlush(FileSystemFlush&& other) noexcept = default;
  FileSystemFlush& operator=(FileSystemFlush&&) = delete;

  /// Writes everything on that file system out to disk. Fails with
  /// "sync <directory>: <reason>" when that fails, or when writing back
  /// anything there failed since the mark.
  Expected<void> Flush();

 private:
  FileSystemFlush(Fd fd, std::string directory);

  Fd fd_;
  std::string directory_;
};

}  // namespace loom
