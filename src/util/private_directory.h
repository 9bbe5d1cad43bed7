#pragma once

// Directories for files that hold credentials: created readable, writable
// and searchable by their owner only, whatever the process's umask.
// Directories that already exist are used as they are, their mode left
// unchanged.

#include <string>

#include "util/expected.h"

namespace loom {

/// Creates `path` and its missing parents with mode 0700. An existing
/// directory, or a link to one, is reused. Errors read "mkdir <path>: <reason>".
Expected<void> MakePrivateDirectories(const std::string& path);

/// Creates the one directory `path` with mode 0700, or reuses it when it
/// already is a directory; anything else there, a symbolic link included, is
/// refused, so that nothing is written through it.
Expected<void> MakePrivateDirectory(const std::string& path);

}  // namespace loom
