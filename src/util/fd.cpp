#include "util/fd.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/file_io.h"

namespace loom {
namespace {

// Closes `fd` where nobody looks at the result, so that the errno of a
// failure being reported is not replaced by that of the close.
void CloseQuietly(int fd) {
  if (fd < 0) return;
  int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

Fd::Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) Reset(std::exchange(other.fd_, -1));
  return *this;
}

Fd::~Fd() { CloseQuietly(fd_); }

int Fd::Release() { return std::exchange(fd_, -1); }

void Fd::Reset(int fd) { CloseQuietly(std::exchange(fd_, fd)); }

Expected<void> Fd::Close(std::string_view shown) {
  // Linux releases the descriptor even when close fails: it is not closed twice.
  if (::close(std::exchange(fd_, -1)) != 0) return Unexpected(OsErrorText("close", shown, errno));
  return Ok();
}

}  // namespace loom
