#include "util/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/fd.h"
#include "util/file_io.h"
#include "util/ignore_file_size_signal.h"

namespace loom {
namespace {

// Appends all of `bytes` to `fd`.
Expected<void> WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Unexpected(OsErrorText("write", path, errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

// Writes the content and sets the mode; the descriptor is closed by the caller.
Expected<void> Fill(int fd, const std::string& path,
                    const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode) {
  IgnoreFileSizeSignal ignore_size_signal;
  TRY(produce([fd, &path](std::string_view bytes) { return WriteAll(fd, bytes, path); }));
  if (::fchmod(fd, mode & 0777) != 0) return Unexpected(OsErrorText("chmod", path, errno));
  return Ok();
}

}  // namespace

Expected<bool> WriteFreshFile(const std::string& path,
                              const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode) {
  // Created for the owner only: the content is not yet complete, and the
  // mode asked for is set once it is.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) {
    if (errno == EEXIST) return false;
    return Unexpected(OsErrorText("open", path, errno));
  }
  Expected<void> filled = Ok();
  try {
    filled = Fill(fd.Get(), path, produce, mode);
  } catch (...) {
    // A producer that throws (out of memory, say) leaves no partial file behind either.
    fd.Reset();
    ::unlink(path.c_str());
    throw;
  }
  // A close error may be a delayed write error: the file is then incomplete.
  Expected<void> closed = fd.Close(path);
  if (filled && !closed) filled = std::move(closed);
  if (!filled) {
    ::unlink(path.c_str());
    return Unexpected(std::move(filled.error()));
  }
  return true;
}

}  // namespace loom
