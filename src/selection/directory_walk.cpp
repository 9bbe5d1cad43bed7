#include "selection/directory_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "util/clean_path.h"
#include "util/file_io.h"

namespace loom {
namespace {

std::string JoinPath(const std::string& dir, const std::string& name) { return CleanPath(dir + "/" + name); }

bool IsJsonName(const std::string& name) {
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

// Closes a listing's directory stream, and with it the descriptor it was opened on.
struct CloseDirectory {
  void operator()(DIR* handle) const { ::closedir(handle); }
};

}  // namespace

DirectoryWalk::DirectoryWalk(std::string dir, bool recursive)
    : root_(std::move(dir)), recursive_(recursive) {}

Expected<std::vector<DirectoryWalk::Entry>> DirectoryWalk::List(const std::string& path, bool recursive,
                                                                std::shared_ptr<const Fd>* fd) {
  // Opened as opendir opens a directory, so that its errors read the same.
  // Each error number is copied as soon as the call that failed returns:
  // any call after it, an allocation included, may change errno.
  Fd raw(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
  if (!raw) {
    int error = errno;
    return Unexpected(OsErrorText("open", path, error));
  }
  // The walk opens the files relative to this descriptor; the listing reads a duplicate.
  Fd listed = fd == nullptr ? std::move(raw) : Fd(::dup(raw.Get()));
  int dup_error = listed ? 0 : errno;
  // `raw` was moved above only when `fd` is null.
  if (fd != nullptr) *fd = std::make_shared<const Fd>(std::move(raw));  // NOLINT(bugprone-use-after-move)
  if (!listed) return Unexpected(OsErrorText("open", path, dup_error));
  const std::unique_ptr<DIR, CloseDirectory> handle(::fdopendir(listed.Get()));
  if (handle == nullptr) {
    int error = errno;
    return Unexpected(OsErrorText("open", path, error));
  }
  // The stream owns the descriptor now: closing the stream closes it.
  (void)listed.Release();
  std::vector<Entry> entries;
  int read_error = 0;
  while (true) {
    // readdir tells the end from a failure by errno alone.
    errno = 0;
    const dirent* e = ::readdir(handle.get());
    if (e == nullptr) {
      read_error = errno;
      break;
    }
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      is_dir = ::stat(JoinPath(path, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (is_dir ? recursive : IsJsonName(name))
      entries.push_back({std::move(name), is_dir, e->d_type == DT_REG});
  }
  if (read_error != 0) return Unexpected(OsErrorText("readdirent", path, read_error));
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

Expected<bool> DirectoryWalk::Check(const std::string& path, bool recursive) {
  TRY_ASSIGN(std::vector<Entry> entries, List(path, recursive, nullptr));
  bool any = false;
  for (const Entry& entry : entries) {
    if (!entry.is_dir) {
      any = true;
      continue;
    }
    TRY_ASSIGN(bool below, Check(JoinPath(path, entry.name), recursive));
    any = any || below;
  }
  return any;
}

Expected<std::optional<SelectedFile>> DirectoryWalk::Next() {
  auto enter = [&](const std::string& path) -> Expected<void> {
    Frame frame;
    TRY_ASSIGN(frame.entries, List(path, recursive_, &frame.fd));
    // The paths below are the directory's clean path joined with each name,
    // as CleanPath would make each of them.
    frame.prefix = CleanPath(path);
    if (frame.prefix.back() != '/') frame.prefix += '/';
    stack_.push_back(std::move(frame));
    return Ok();
  };
  if (!started_) {
    started_ = true;
    TRY(enter(root_));
  }
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    if (top.next == top.entries.size()) {
      stack_.pop_back();
      continue;
    }
    Entry& entry = top.entries[top.next++];
    if (entry.is_dir) {
      TRY(enter(top.prefix + entry.name));
      continue;
    }
    SelectedFile file{top.prefix + entry.name, top.fd, std::move(entry.name), entry.is_regular};
    return std::optional<SelectedFile>(std::move(file));
  }
  return std::optional<SelectedFile>();
}

}  // namespace loom
