#include "util/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "util/fd.h"

namespace loom {
namespace {

// Most documents fit at once; a larger one grows the buffer for the rest.
constexpr size_t kInitialBuffer = size_t{64} << 10;

// Whether `fd` is open on a regular file; when that cannot be told, the read stands.
bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

Expected<std::string_view> DocumentReader::Read(int dir_fd, const char* name, bool listed_regular,
                                                const std::string& path, const ReadLimits& limits,
                                                std::optional<FileStamp>* stamp) {
  if (listed_regular) {
    // O_NOFOLLOW: an entry replaced by a link since it was listed may lead to
    // a device, which must not be opened. O_NONBLOCK: nor may a pipe swapped
    // in hold the reader up. Either is read as an entry that was not listed
    // as a regular file, with the same refusal.
    // Closed however the read ends, a failed allocation included.
    const Fd fd(::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (fd) {
      // Only a reader that asks for the stamp pays for the status it is taken from.
      struct stat st {};
      const timespec clock = stamp != nullptr ? StampClock() : timespec{};
      if (stamp != nullptr && ::fstat(fd.Get(), &st) != 0) st.st_mode = 0;
      std::optional<Expected<std::string_view>> bytes = ReadOpened(fd.Get(), path, limits);
      if (bytes && *bytes && stamp != nullptr) *stamp = StampOf(st, clock);
      if (bytes) return std::move(*bytes);
    } else if (int error = errno; error != ELOOP && error != ENXIO) {
      // ENXIO: a socket put in the file's place cannot be opened.
      return Unexpected(OsErrorText("open", path, error));
    }
  }
  TRY_ASSIGN(std::string bytes, ReadWholeFile(path, limits, stamp));
  buffer_ = std::move(bytes);
  return std::string_view(buffer_);
}

std::optional<Expected<std::string_view>> DocumentReader::ReadOpened(int fd, const std::string& path,
                                                                     const ReadLimits& limits) {
  // A device that can be read at an offset, put in the file's place, gives
  // nothing (as /dev/null does) or more than any document (as /dev/zero
  // does): those two outcomes, rare for a document, are worth a look at what
  // was opened, which the others are spared.
  if (buffer_.size() < kInitialBuffer) buffer_.resize(kInitialBuffer);
  size_t used = 0;
  while (true) {
    // pread at the offset reached tells a pipe from a regular file at no
    // extra cost: a pipe cannot be read at an offset, and fails before
    // anything is taken from it.
    ssize_t n = ::pread(fd, buffer_.data() + used, buffer_.size() - used, static_cast<off_t>(used));
    if (n < 0) {
      int error = errno;
      if (error == EINTR) continue;
      if (error == ESPIPE) return std::nullopt;
      // A directory put in the file's place is refused as ReadWholeFile refuses one.
      return Unexpected(OsErrorText("read", path, error));
    }
    size_t asked = buffer_.size() - used;
    used += static_cast<size_t>(n);
    if (used > limits.max_bytes) {
      if (!IsRegularFile(fd)) return std::nullopt;
      return Unexpected(
          PathErrorText("read", path, "file exceeds the limit of " + SizeText(limits.max_bytes)));
    }
    // A regular file gives less than asked only at its end: no further read
    // is needed to see the end.
    if (static_cast<size_t>(n) < asked) break;
    // One byte beyond the limit is enough to know that a file exceeds it.
    buffer_.resize(std::min(buffer_.size() * 2, limits.max_bytes + 1));
  }
  if (used == 0 && !IsRegularFile(fd)) return std::nullopt;
  return std::string_view(buffer_.data(), used);
}

}  // namespace loom
