#pragma once

// Writing a whole file so that readers see either its old content or its new
// content, never a mixture or a truncated file: the bytes go to a new file in
// the same directory (see util/staged_file.h), are flushed to disk, and that
// file is then renamed into place. On any failure the target is left as it
// was and the new file is removed.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// How ReplaceFile treats the name it is given.
enum class ReplaceTarget {
  /// A symbolic link at the path is followed and the file it names replaced.
  kFollowLink,
  /// The path's own directory entry is replaced, whatever it was.
  kEntry,
};

/// Replaces the file at `path` with `bytes`, created with exactly the
/// permission bits `mode` (the umask does not apply). Errors read
/// "<operation> <path>: <reason>" and name `path`, not the temporary file.
Expected<void> ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                           ReplaceTarget target = ReplaceTarget::kEntry);

/// Receives the bytes of a file being written, piece by piece.
using FileSink = std::function<Expected<void>(std::string_view)>;

/// ReplaceFile for content that is produced while it is written, so that it
/// never has to be held in memory whole: `produce` hands the bytes to the
/// sink it is given. An error of `produce` (or of the sink it passes on)
/// leaves the target as it was and is returned unchanged.
Expected<void> ReplaceFileFrom(const std::string& path,
                               const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode,
                               ReplaceTarget target = ReplaceTarget::kEntry);

/// The name to try for a new file at attempt `attempt` (0, 1, 2, ...).
using CandidateName = std::function<std::string(int attempt)>;

/// How many names WriteNewFile tries before it gives up.
inline constexpr int kMaxNewFileCandidates = 1000;

/// Writes `bytes` to a new file with exactly the permission bits `mode`,
/// under the first name `candidate` gives that nothing (not even a dangling
/// link) has yet; an existing file is never replaced. The names must all be
/// in one directory. Returns the name used; errors name the first candidate.
Expected<std::string> WriteNewFile(const CandidateName& candidate, std::string_view bytes, mode_t mode);

/// The permission bits of the file at `path` (following links), for a file
/// written in its place or next to it.
Expected<mode_t> PermissionBits(const std::string& path);

}  // namespace loom
