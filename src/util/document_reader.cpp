#include "util/document_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace loom {
namespace {

// Most documents fit at once; a larger one grows the buffer for the rest.
constexpr size_t kInitialBuffer = size_t{64} << 10;

}  // namespace

Expected<std::string_view> DocumentReader::Read(int dir_fd, const char* name, bool listed_regular,
                                                const std::string& path, const ReadLimits& limits) {
  int fd = -1;
  if (listed_regular) {
    // O_NOFOLLOW: an entry replaced by a link since it was listed may lead to
    // a device, which must not be opened; it is looked at again below.
    // O_NONBLOCK: nor may a pipe swapped in hold the reader up.
    fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0 && errno != ELOOP) return Unexpected(OsErrorText("open", path, errno));
  }
  if (fd < 0) {
    TRY_ASSIGN(std::string bytes, ReadWholeFile(path, limits));
    buffer_ = std::move(bytes);
    return std::string_view(buffer_);
  }
  if (buffer_.size() < kInitialBuffer) buffer_.resize(kInitialBuffer);
  size_t used = 0;
  std::string failure;
  while (true) {
    ssize_t n = ::read(fd, buffer_.data() + used, buffer_.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A directory put in the file's place is refused as ReadWholeFile refuses one.
      failure = OsErrorText("read", path, errno);
      break;
    }
    size_t asked = buffer_.size() - used;
    used += static_cast<size_t>(n);
    if (used > limits.max_bytes) {
      failure = PathErrorText("read", path, "file exceeds the limit of " + SizeText(limits.max_bytes));
      break;
    }
    // A regular file gives less than asked only at its end: no further read
    // is needed to see the end.
    if (static_cast<size_t>(n) < asked) break;
    // One byte beyond the limit is enough to know that a file exceeds it.
    buffer_.resize(std::min(buffer_.size() * 2, limits.max_bytes + 1));
  }
  ::close(fd);
  if (!failure.empty()) return Unexpected(std::move(failure));
  return std::string_view(buffer_.data(), used);
}

}  // namespace loom
