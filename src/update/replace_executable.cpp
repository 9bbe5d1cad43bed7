#include "update/replace_executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "util/file_io.h"
#include "util/staged_file.h"

namespace loom {
namespace {

constexpr mode_t kExecutableMode = 0755;

}  // namespace

Expected<void> RenamePath(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Copied before the names are joined, which allocates and may change errno.
    int error = errno;
    return Unexpected(OsErrorText("rename", from.string() + " " + to.string(), error));
  }
  return Ok();
}

Expected<void> ReplaceExecutable(const std::filesystem::path& executable, std::string_view bytes) {
  return ReplaceExecutable(executable, bytes, RenamePath);
}

Expected<void> ReplaceExecutable(const std::filesystem::path& executable, std::string_view bytes,
                                 const RenameFunction& rename) {
  std::filesystem::path target = executable.lexically_normal();
  std::filesystem::path dir = target.parent_path();
  std::string name = target.filename().string();
  std::filesystem::path new_path = dir / ("." + name + ".new");
  std::filesystem::path old_path = dir / ("." + name + ".old");

  // The new program is written in full and flushed to disk before it is
  // renamed into place, so that a crash cannot leave a truncated program; it
  // must be runnable by all, whatever the umask. The ".new" file is removed
  // again if the update stops before it is in place.
  TRY_ASSIGN(StagedFile staged, StagedFile::At(new_path.string()));
  TRY(staged.Finish(bytes, kExecutableMode));
  // A copy left over from an earlier update is in the way of this one.
  ::unlink(old_path.c_str());
  TRY(rename(target, old_path));
  if (Expected<void> moved = rename(new_path, target); !moved) {
    // The reported failure is the one that stopped the update, whether or not
    // the old executable could be put back.
    (void)rename(old_path, target);
    return moved;
  }
  staged.Keep();
  SyncDirectoryOf(target.string());
  // The old program is no longer needed once the new one is in place.
  ::unlink(old_path.c_str());
  return Ok();
}

}  // namespace loom
