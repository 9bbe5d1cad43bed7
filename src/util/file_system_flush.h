#pragma once

// Making many newly written files durable at once. Syncing each file (and its
// folder) as it is written costs a disk flush per file; instead a mark is set
// on the file system before the writing starts, and one flush at the end
// writes out everything since, files and folder entries alike, and reports
// any write-back error that happened in between.

#include <string>

#include "util/expected.h"

namespace loom {

/// A mark on the file system that holds one directory.
class FileSystemFlush {
 public:
  /// Sets the mark on the file system of `directory`. Errors read
  /// "open <directory>: <reason>".
  static Expected<FileSystemFlush> Mark(const std::string& directory);

  FileSystemFlush(FileSystemFlush&& other) noexcept;
  FileSystemFlush& operator=(FileSystemFlush&&) = delete;
  FileSystemFlush(const FileSystemFlush&) = delete;
  FileSystemFlush& operator=(const FileSystemFlush&) = delete;
  ~FileSystemFlush();

  /// Writes everything on that file system out to disk. Fails with
  /// "sync <directory>: <reason>" when that fails, or when writing back
  /// anything there failed since the mark.
  Expected<void> Flush();

 private:
  FileSystemFlush(int fd, std::string directory);

  int fd_ = -1;
  std::string directory_;
};

}  // namespace loom
