#include "util/staged_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#include "util/file_io.h"
#include "util/ignore_file_size_signal.h"

namespace loom {
namespace {

// How often a fresh name is drawn when the one drawn before is taken.
constexpr int kNameAttempts = 100;

// The directory part of `path`, "." when it has none.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters and digits, drawn at random so that names are not guessed in
// advance; the exclusive creation is what keeps them safe.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Without the system's randomness, the clock and process still make the
    // name unlikely to be taken; a taken name only costs another attempt.
    // The count is shared by the threads that stage files at once.
    static std::atomic<unsigned> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mixed =
        static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 16) ^
        (static_cast<unsigned long>(counter.fetch_add(1, std::memory_order_relaxed) + 1) * 2654435761u);
    for (unsigned char& byte : random) {
      byte = static_cast<unsigned char>(mixed);
      mixed = mixed * 6364136223846793005u + 1442695040888963407u;
    }
  }
  std::string suffix;
  for (unsigned char byte : random) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return suffix;
}

// A name for a new file beside `destination`. It tells whose file it is
// where it fits; next to a name too long for that, a short name is used, so
// that any name that fits the directory can be written.
std::string FreshNameBeside(const std::string& destination) {
  std::string base = BaseOf(destination);
  std::string prefix = DirectoryOf(destination) + "/.";
  std::string long_name = base + ".tmp-" + RandomSuffix();
  if (long_name.size() + 1 <= NAME_MAX) return prefix + long_name;
  return prefix + "loom.tmp-" + RandomSuffix();
}

int CreateExclusively(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

Expected<StagedFile> StagedFile::Beside(const std::string& destination, const std::string& shown) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = FreshNameBeside(destination);
    Fd fd(CreateExclusively(name));
    if (fd) return StagedFile(std::move(fd), std::move(name), shown);
    if (errno != EEXIST) return Unexpected(OsErrorText("open", shown, errno));
  }
  return Unexpected(OsErrorText("open", shown, EEXIST));
}

Expected<StagedFile> StagedFile::At(const std::string& path) {
  // A stale file from an interrupted run is in the way. unlink removes a
  // symbolic link itself, so nothing it points to is touched.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Unexpected(OsErrorText("remove", path, errno));
  Fd fd(CreateExclusively(path));
  if (!fd) return Unexpected(OsErrorText("open", path, errno));
  return StagedFile(std::move(fd), path, path);
}

StagedFile::StagedFile(Fd fd, std::string path, std::string shown)
    : fd_(std::move(fd)), path_(std::move(path)), shown_(std::move(shown)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), shown_(std::move(other.shown_)) {
  other.path_.clear();
}

StagedFile::~StagedFile() {
  fd_.Reset();
  if (!path_.empty()) ::unlink(path_.c_str());
}

Unexpected StagedFile::Failure(std::string_view operation, int error_number) const {
  return Unexpected(OsErrorText(operation, shown_, error_number));
}

Expected<void> StagedFile::Write(std::string_view bytes) {
  IgnoreFileSizeSignal ignore_size_signal;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure("write", errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

Expected<void> StagedFile::Finish(std::string_view bytes, mode_t mode, const FileOwner* owner) {
  TRY(Write(bytes));
  if (::fchmod(fd_.Get(), mode & 0777) != 0) return Failure("chmod", errno);
  if (owner != nullptr && (owner->uid != ::geteuid() || owner->gid != ::getegid())) {
    if (::fchown(fd_.Get(), owner->uid, owner->gid) == 0) {
      // Changing the owner clears set-id bits on some systems; the mode is set again.
      (void)::fchmod(fd_.Get(), mode & 0777);
    }
  }
  if (::fsync(fd_.Get()) != 0) return Failure("sync", errno);
  // A close error may be a delayed write error: the file is then incomplete.
  return fd_.Close(shown_);
}

Expected<void> StagedFile::ReplaceInto(const std::string& destination) {
  if (::rename(path_.c_str(), destination.c_str()) != 0) return Failure("rename", errno);
  path_.clear();
  SyncDirectoryOf(destination);
  return Ok();
}

Expected<bool> StagedFile::PublishAs(const std::string& destination) {
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) return Failure("rename", errno);
    // Some file systems cannot rename without replacing; a second hard link
    // refuses a taken name in the same way.
    if (::link(path_.c_str(), destination.c_str()) != 0) {
      if (errno == EEXIST) return false;
      return Failure("link", errno);
    }
    ::unlink(path_.c_str());
  }
  path_.clear();
  SyncDirectoryOf(destination);
  return true;
}

void SyncDirectoryOf(const std::string& path) {
  const Fd fd(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) (void)::fsync(fd.Get());
}

}  // namespace loom
