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
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Unexpected(OsErrorText("open", directory, errno));
  return FileSystemFlush(fd, directory);
}

FileSystemFlush::FileSystemFlush(int fd, std::string directory) : fd_(fd), directory_(std::move(directory)) {}

FileSystemFlush::FileSystemFlush(FileSystemFlush&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), directory_(std::move(other.directory_)) {}

FileSystemFlush::~FileSystemFlush() {
  if (fd_ >= 0) ::close(fd_);
}

Expected<void> FileSystemFlush::Flush() {
  if (::syncfs(fd_) != 0) return Unexpected(OsErrorText("sync", directory_, errno));
  return Ok();
}

}  // namespace loom
