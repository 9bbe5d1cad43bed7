#include "util/file_system_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/file_io.h"

namespace loom {

Expected<FileSystemFlush> FileSystemFlush::Mark(const std::string& directory) {
  // The kernel reports to a descriptor the write-back errors that happen
  // after it was opened: opened before the files are written, it sees theirs.
  Fd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return Unexpected(OsErrorText("open", directory, errno));
  return FileSystemFlush(std::move(fd), directory);
}

FileSystemFlush::FileSystemFlush(Fd fd, std::string directory)
    : fd_(std::move(fd)), directory_(std::move(directory)) {}

Expected<void> FileSystemFlush::Flush() {
  if (::syncfs(fd_.Get()) != 0) return Unexpected(OsErrorText("sync", directory_, errno));
  return Ok();
}

}  // namespace loom
