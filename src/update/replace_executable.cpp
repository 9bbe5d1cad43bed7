#include "update/replace_executable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace loom {
namespace {

constexpr mode_t kExecutableMode = 0755;

std::string Cause(int error_number) {
  std::string text = std::strerror(error_number);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

Error PathError(std::string_view operation, const std::filesystem::path& path, int error_number) {
  return Error(std::string(operation) + " " + path.string() + ": " + Cause(error_number));
}

// Writes the new executable in full and flushes it to disk before it is
// renamed into place, so that a crash cannot leave a truncated program.
Expected<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kExecutableMode);
  if (fd < 0) return Unexpected(PathError("open", path, errno));
  // The creation mode is narrowed by the umask; the program must be runnable by all.
  if (::fchmod(fd, kExecutableMode) != 0) {
    int saved = errno;
    ::close(fd);
    return Unexpected(PathError("chmod", path, saved));
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      return Unexpected(PathError("write", path, saved));
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    return Unexpected(PathError("sync", path, saved));
  }
  if (::close(fd) != 0) return Unexpected(PathError("close", path, errno));
  return Ok();
}

}  // namespace

Expected<void> RenamePath(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return Unexpected("rename " + from.string() + " " + to.string() + ": " + Cause(errno));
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

  TRY(WriteNewFile(new_path, bytes));
  // A copy left over from an earlier update is in the way of this one.
  ::unlink(old_path.c_str());
  TRY(rename(target, old_path));
  if (Expected<void> moved = rename(new_path, target); !moved) {
    // The reported failure is the one that stopped the update, whether or not
    // the old executable could be put back.
    (void)rename(old_path, target);
    return moved;
  }
  // The old program is no longer needed once the new one is in place.
  ::unlink(old_path.c_str());
  return Ok();
}

}  // namespace loom
