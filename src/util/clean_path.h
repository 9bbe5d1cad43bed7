#pragma once

// Paths are shown to the user as they are cleaned here, whichever command
// joined them, so that one file always reads the same in every message.

#include <string>
#include <string_view>

namespace loom {

/// `path` cleaned lexically, without looking at the file system: no "." steps,
/// each ".." taking away the step before it (or none beyond the root of an
/// absolute path), no doubled or trailing "/". Cleans "a/./b/../c" to "a/c",
/// "/.." to "/", and a path with nothing left to ".".
std::string CleanPath(std::string_view path);

}  // namespace loom
