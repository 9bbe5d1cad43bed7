#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "util/file_io.h"

namespace loom {
namespace {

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

// Ignores SIGXFSZ while it lives: a write beyond the file size limit must come
// back as an error that is handled, not end the process with a temporary file
// left behind.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~IgnoreFileSizeSignal() {
    if (restore_) sigaction(SIGXFSZ, &previous_, nullptr);
  }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction previous_ {};
  bool restore_ = false;
};

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  // Creates the file next to `target`, readable and writable by its owner only.
  bool Create(const std::string& target) {
    std::string pattern = DirectoryOf(target) + "/." + BaseOf(target) + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    name_ = buffer.data();
    return true;
  }

  bool WriteAll(std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      written += static_cast<size_t>(n);
    }
    return true;
  }

  int fd() const { return fd_; }

  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

  bool RenameTo(const std::string& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

// Flushes the directory entry of a renamed file; a failure here loses nothing
// that the rename has not already made visible, so it is not reported.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

Expected<mode_t> PermissionBits(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Unexpected(OsErrorText("stat", path, errno));
  return static_cast<mode_t>(st.st_mode & 0777);
}

Expected<void> ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                           ReplaceTarget target) {
  return ReplaceFileFrom(
      path, [bytes](const FileSink& sink) { return sink(bytes); }, mode, target);
}

Expected<void> ReplaceFileFrom(const std::string& path,
                               const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode,
                               ReplaceTarget target) {
  std::string destination = path;
  struct stat existing {};
  bool exists = false;
  if (target == ReplaceTarget::kFollowLink) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) destination = resolved;
    exists = ::stat(destination.c_str(), &existing) == 0;
  }

  IgnoreFileSizeSignal ignore_size_signal;
  TemporaryFile temporary;
  if (!temporary.Create(destination)) return Unexpected(OsErrorText("open", path, errno));
  TRY(produce([&](std::string_view bytes) -> Expected<void> {
    if (!temporary.WriteAll(bytes)) return Unexpected(OsErrorText("write", path, errno));
    return Ok();
  }));
  if (::fchmod(temporary.fd(), mode & 0777) != 0) return Unexpected(OsErrorText("chmod", path, errno));
  // A file rewritten in place keeps its owner and group where the process may
  // give them; otherwise the new file belongs to the process, as any new file does.
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    if (::fchown(temporary.fd(), existing.st_uid, existing.st_gid) == 0) {
      // Changing the owner clears set-id bits on some systems; the mode is set again.
      (void)::fchmod(temporary.fd(), mode & 0777);
    }
  }
  if (::fsync(temporary.fd()) != 0) return Unexpected(OsErrorText("sync", path, errno));
  if (!temporary.Close()) return Unexpected(OsErrorText("close", path, errno));
  if (!temporary.RenameTo(destination)) return Unexpected(OsErrorText("rename", path, errno));
  SyncDirectory(DirectoryOf(destination));
  return Ok();
}

}  // namespace loom
