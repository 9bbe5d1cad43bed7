#pragma once

// Writing a file that must be new, into a folder made for it: the file is
// created exclusively under its own name (O_CREAT|O_EXCL|O_NOFOLLOW), so
// that no file or link already there is written through or replaced, and it
// is removed again when its content cannot be written whole. Unlike
// ReplaceFile (util/replace_file.h) it takes no temporary name and is not
// synced: a caller writing many files makes them durable together
// afterwards (util/file_system_flush.h).

#include <sys/types.h>

#include <functional>
#include <string>

#include "util/expected.h"
#include "util/replace_file.h"

namespace loom {

/// Writes the bytes that `produce` hands to its sink into a new file at
/// `path` with exactly the permission bits `mode` (the umask does not
/// apply). False, with nothing written, when something (a dangling link
/// included) already has that name. An error of `produce` is returned
/// unchanged; other errors read "<operation> <path>: <reason>". On any error,
/// and when `produce` throws, the file is removed.
Expected<bool> WriteFreshFile(const std::string& path,
                              const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode);

}  // namespace loom
