#pragma once

// The first step of every whole-file write: the bytes go to a new file of
// their own next to the destination, which is then moved into place. The new
// file is always created afresh (O_CREAT|O_EXCL|O_NOFOLLOW), so that a file
// or symbolic link planted under its name is never written through, and it is
// removed again on every way out unless it was moved into place.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/fd.h"

namespace loom {

/// A user and group that a written file is handed to.
struct FileOwner {
  uid_t uid;
  gid_t gid;
};

/// A new file being written, removed when destroyed unless moved into place.
/// Errors read "<operation> <shown name>: <reason>".
class StagedFile {
 public:
  /// Creates a file under a fresh name in the directory of `destination`,
  /// readable and writable by its owner only. The name fits wherever
  /// `destination`'s own name fits. Errors name `shown`.
  static Expected<StagedFile> Beside(const std::string& destination, const std::string& shown);

  /// Creates the file `path` itself, first removing a stale file or link of
  /// that name (the link itself, never what it points to). Errors name `path`.
  static Expected<StagedFile> At(const std::string& path);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  /// Appends all of `bytes` to the file.
  Expected<void> Write(std::string_view bytes);

  /// Writes all of `bytes`, gives the file exactly the permission bits `mode`
  /// (the umask does not apply) and, when given, the `owner` where the process
  /// may, then flushes the file to disk and closes it.
  Expected<void> Finish(std::string_view bytes, mode_t mode, const FileOwner* owner = nullptr);

  /// Renames the file over `destination`, replacing what is there.
  Expected<void> ReplaceInto(const std::string& destination);

  /// Renames the file to `destination` unless something (a dangling link
  /// included) already has that name; false when it has, and the file stays.
  Expected<bool> PublishAs(const std::string& destination);

  /// The file's current name.
  const std::string& path() const { return path_; }

  /// Stops removing the file: it was moved into place by other means.
  void Keep() { path_.clear(); }

 private:
  StagedFile(Fd fd, std::string path, std::string shown);
  Unexpected Failure(std::string_view operation, int error_number) const;

  Fd fd_;
  std::string path_;
  std::string shown_;
};

/// Flushes the directory holding `path` to disk, so that a rename there
/// survives a crash; a failure is not reported, since the rename is visible
/// either way.
void SyncDirectoryOf(const std::string& path);

}  // namespace loom
