#include "util/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Reads the pipe `fd`, open without blocking, to its end, waiting at most
// `limits.pipe_wait` in all. Waiting is done in poll, which reports nothing
// while no writer has come (a read would see an end at once), and the end
// once a writer has come and gone.
Expected<std::string> ReadPipe(int fd, const std::string& path, const ReadLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const bool bounded = limits.pipe_wait > std::chrono::nanoseconds::zero();
  const Clock::time_point deadline = Clock::now() + limits.pipe_wait;
  std::string data;
  char buf[65536];
  while (true) {
    int wait_ms = -1;
    if (bounded) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        return Unexpected(PathErrorText(
            "read", path, "the pipe did not deliver all it holds within " + WaitText(limits.pipe_wait)));
      }
      wait_ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30));
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait_ms);
    if (polled < 0) {
      if (errno == EINTR) continue;
      return Unexpected(OsErrorText("read", path, errno));
    }
    if (polled == 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Unexpected(OsErrorText("read", path, errno));
    }
    if (n == 0) return data;
    if (static_cast<size_t>(n) > limits.max_bytes - data.size()) return Unexpected(TooLarge(path, limits));
    data.append(buf, static_cast<size_t>(n));
  }
}

// Set at start when descriptor 0 was found closed.
std::atomic<bool> standard_input_closed{false};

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

std::string WaitText(std::chrono::nanoseconds wait) {
  using std::chrono::duration_cast;
  if (wait % std::chrono::seconds(1) != std::chrono::nanoseconds::zero()) {
    return std::to_string(duration_cast<std::chrono::milliseconds>(wait).count()) + "ms";
  }
  const auto seconds = duration_cast<std::chrono::seconds>(wait).count();
  std::string text;
  if (seconds >= 3600) text += std::to_string(seconds / 3600) + "h";
  if (seconds % 3600 >= 60) text += std::to_string(seconds % 3600 / 60) + "m";
  if (seconds % 60 != 0 || seconds == 0) text += std::to_string(seconds % 60) + "s";
  return text;
}

void KeepStandardDescriptorsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDIN_FILENO) standard_input_closed = true;
    // The lowest free number is the one just found closed. Opened for
    // reading only, also in place of an output: what is written there fails
    // as it did on the closed descriptor, and the command says so.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

Expected<std::string> ReadWholeFile(const std::string& path, const ReadLimits& limits,
                                    std::optional<FileStamp>* stamp) {
  // A device is refused before it is opened: opening one can have effects of
  // its own. Everything is opened without waiting, so that neither a pipe
  // without a writer nor one swapped in after this look holds the reader up
  // at the open.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (std::string refused = Refusal(path, st.st_mode, limits); !refused.empty()) return Unexpected(refused);
  }
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return Unexpected(OsErrorText("open", path, errno));
  // What was opened is what counts. The stamp's clock is read first: a
  // write after the status is stamped no earlier.
  const timespec clock = stamp != nullptr ? StampClock() : timespec{};
  if (::fstat(fd.Get(), &st) != 0) return Unexpected(OsErrorText("stat", path, errno));
  if (std::string refused = Refusal(path, st.st_mode, limits); !refused.empty()) return Unexpected(refused);
  if (S_ISFIFO(st.st_mode)) return ReadPipe(fd.Get(), path, limits);
  (void)::fcntl(fd.Get(), F_SETFL, 0);
  if (static_cast<unsigned long long>(st.st_size) > limits.max_bytes)
    return Unexpected(TooLarge(path, limits));

  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  Expected<std::string> read = ReadToEnd(fd.Get(), path, limits, std::move(data));
  if (read && stamp != nullptr) *stamp = StampOf(st, clock);
  return read;
}

Expected<std::string> ReadStandardInput(size_t max_bytes) {
  // Whatever the user put there is read, once: nothing else is waiting for
  // it, and a pipe is what `-f -` is for.
  if (standard_input_closed) {
    return Unexpected(PathErrorText("read", kStandardInputName, "standard input is closed"));
  }
  return ReadToEnd(STDIN_FILENO, std::string(kStandardInputName), ReadLimits{max_bytes, true}, {});
}

Expected<std::string> ReadFileOrStandardInput(const std::string& path, const ReadLimits& limits) {
  if (path == kStandardInputName) return ReadStandardInput(limits.max_bytes);
  return ReadWholeFile(path, limits);
}

}  // namespace loom
