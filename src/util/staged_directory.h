#pragma once

// A folder of many files that must appear whole or not at all. The files are
// written into a private folder under a name of its own beside the
// destination ("<destination>.partial-XXXXXX"); only when every one of them
// is written and on disk does the folder take the destination's name. A run
// that is killed, or that fails, part-way leaves the partial folder, whose
// name says what it is, and nothing under the destination's name.

#include <string>

#include "util/expected.h"
#include "util/file_system_flush.h"

namespace loom {

/// A private folder being filled before it is moved into place.
class StagedDirectory {
 public:
  /// Creates the partial folder beside `destination` (a name in an existing
  /// folder), readable, writable and searchable by its owner only, and marks
  /// its file system so that Commit makes everything written since durable.
  /// Errors read "mkdir <name>: <reason>" or "open <name>: <reason>".
  static Expected<StagedDirectory> Beside(const std::string& destination);

  StagedDirectory(StagedDirectory&&) noexcept = default;
  StagedDirectory& operator=(StagedDirectory&&) = delete;
  StagedDirectory(const StagedDirectory&) = delete;
  StagedDirectory& operator=(const StagedDirectory&) = delete;
  ~StagedDirectory() = default;

  /// The partial folder, where the files are written.
  const std::string& path() const { return path_; }

  /// Writes everything since the mark out to disk, then gives the partial
  /// folder the destination's name. Where a folder of that name exists
  /// already (an earlier run of the same second), each file moves into it
  /// instead, replacing the file or link of its name, and the emptied
  /// partial folder is removed; that folder is used only when it is a real
  /// folder owned by this user, and anything else there (a symbolic link,
  /// another user's folder, a file) is refused with "cannot move the backup
  /// into <destination>: <why>; the backup is left in <partial folder>".
  /// Other errors read "<operation> <name>: <reason>"; the files that were
  /// not moved stay in the partial folder.
  Expected<void> Commit();

 private:
  StagedDirectory(std::string path, std::string destination, FileSystemFlush flush);
  Expected<void> MoveEachFileInto();

  std::string path_;
  std::string destination_;
  FileSystemFlush flush_;
};

}  // namespace loom
