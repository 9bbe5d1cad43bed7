#pragma once

// Puts a new executable in place of an existing one, keeping the old one
// until the new one is in place so that a failure never leaves no executable.

#include <filesystem>
#include <functional>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// Renames `from` to `to`; the error's text names both paths and the cause.
using RenameFunction =
    std::function<Expected<void>(const std::filesystem::path& from, const std::filesystem::path& to)>;

/// The file system's own rename.
Expected<void> RenamePath(const std::filesystem::path& from, const std::filesystem::path& to);

/// Replaces the file at `executable` with `bytes`, mode 0755, written first
/// to ".<name>.new" beside it (created afresh, never through a planted link).
Expected<void> ReplaceExecutable(const std::filesystem::path& executable, std::string_view bytes);

/// As above, renaming with `rename`, so that a failed step can be brought about on purpose.
Expected<void> ReplaceExecutable(const std::filesystem::path& executable, std::string_view bytes,
                                 const RenameFunction& rename);

}  // namespace loom
