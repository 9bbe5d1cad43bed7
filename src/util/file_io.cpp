#include "util/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/error_text.h"
#include "util/fd.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// Why a file of `mode` is not read, or "" when it may be.
std::string Refusal(const std::string& path, mode_t mode, const ReadLimits& limits) {
  if (S_ISREG(mode) || (S_ISFIFO(mode) && limits.accept_pipe)) return "";
  if (S_ISDIR(mode)) return OsErrorText("read", path, EISDIR);
  return PathErrorText("read", path, "not a regular file");
}

std::string TooLarge(const std::string& path, const ReadLimits& limits) {
  return PathErrorText("read", path, "file exceeds the limit of " + SizeText(limits.max_bytes));
}

// Reads `fd` to its end into `data`, refusing more than the limit: the size
// seen before reading proves nothing for a pipe or a file that grows while it
// is read; the count read is what is bounded.
Expected<std::string> ReadToEnd(int fd, const std::string& path, const ReadLimits& limits, std::string data) {
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Unexpected(OsErrorText("read", path, errno));
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > limits.max_bytes - data.size()) return Unexpected(TooLarge(path, limits));
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

}  // namespace

std::string PathErrorText(std::string_view op, std::string_view path, std::string_view reason) {
  std::string text(op);
  text.append(" ").append(VisibleText(path)).append(": ").append(reason);
  return text;
}

std::string OsErrorText(std::string_view op, std::string_view path, int errno_value) {
  return PathErrorText(op, path, SystemErrorText(errno_value));
}

std::string SizeText(size_t bytes) {
  constexpr size_t kKiB = 1024;
  constexpr size_t kMiB = kKiB * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

Expected<std::string> ReadWholeFile(const std::string& path, const ReadLimits& limits) {
  // A device is refused before it is opened: opening one can have effects of
  // its own. A pipe that is accepted is opened so as to wait for its writer;
  // anything else is opened without waiting, so that a pipe or device
  // swapped in after this look cannot hold the reader up.
  struct stat st {};
  bool wait_for_writer = false;
  if (::stat(path.c_str(), &st) == 0) {
    if (std::string refused = Refusal(path, st.st_mode, limits); !refused.empty()) return Unexpected(refused);
    wait_for_writer = S_ISFIFO(st.st_mode);
  }
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait_for_writer ? 0 : O_NONBLOCK)));
  if (!fd) return Unexpected(OsErrorText("open", path, errno));
  // What was opened is what counts.
  if (::fstat(fd.Get(), &st) != 0) return Unexpected(OsErrorText("stat", path, errno));
  if (std::string refused = Refusal(path, st.st_mode, limits); !refused.empty()) return Unexpected(refused);
  if (!wait_for_writer) (void)::fcntl(fd.Get(), F_SETFL, 0);
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limits.max_bytes) {
    return Unexpected(TooLarge(path, limits));
  }

  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  return ReadToEnd(fd.Get(), path, limits, std::move(data));
}

Expected<std::string> ReadStandardInput(size_t max_bytes) {
  // Whatever the user put there is read, once: nothing else is waiting for
  // it, and a pipe is what `-f -` is for.
  return ReadToEnd(STDIN_FILENO, std::string(kStandardInputName), ReadLimits{max_bytes, true}, {});
}

Expected<std::string> ReadFileOrStandardInput(const std::string& path, const ReadLimits& limits) {
  if (path == kStandardInputName) return ReadStandardInput(limits.max_bytes);
  return ReadWholeFile(path, limits);
}

}  // namespace loom
