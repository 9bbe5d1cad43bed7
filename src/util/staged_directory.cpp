#include "util/staged_directory.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "util/error_text.h"
#include "util/fd.h"
#include "util/file_io.h"
#include "util/staged_file.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr std::string_view kPartialSuffix = ".partial-XXXXXX";
constexpr mode_t kPrivateDirectoryMode = 0700;

// The partial folder's name: the destination's own name and the suffix,
// the name cut short where both would not fit in one file name.
std::string PartialTemplate(const std::string& destination) {
  const size_t slash = destination.rfind('/');
  const size_t base_start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = destination;
  const size_t room = NAME_MAX - kPartialSuffix.size();
  if (name.size() - base_start > room) name.resize(base_start + room);
  name += kPartialSuffix;
  return name;
}

// The entries of the folder `directory`, by name.
Expected<std::vector<std::string>> EntriesOf(const std::string& directory) {
  std::error_code error;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) return Unexpected(OsErrorText("open", directory, error.value()));
  return names;
}

// Moves every file below `from` to the same place below the folder open as
// `to_fd` (`to` in messages), making the folders it needs there, then
// removes the emptied folders below `from`.
Expected<void> MoveTree(const std::string& from, int to_fd, const std::string& to) {
  TRY_ASSIGN(std::vector<std::string> names, EntriesOf(from));
  for (const std::string& name : names) {
    const std::string source = from + "/" + name;
    const std::string target = to + "/" + name;
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) return Unexpected(OsErrorText("stat", source, errno));
    if (S_ISDIR(st.st_mode)) {
      // A link planted in the folder's place is refused, never followed.
      if (::mkdirat(to_fd, name.c_str(), kPrivateDirectoryMode) == 0) {
        (void)::fchmodat(to_fd, name.c_str(), kPrivateDirectoryMode, 0);
      } else if (errno != EEXIST) {
        return Unexpected(OsErrorText("mkdir", target, errno));
      }
      const Fd folder(::openat(to_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!folder) return Unexpected(OsErrorText("mkdir", target, EEXIST));
      TRY(MoveTree(source, folder.Get(), target));
      if (::rmdir(source.c_str()) != 0) return Unexpected(OsErrorText("remove", source, errno));
    } else if (::renameat(AT_FDCWD, source.c_str(), to_fd, name.c_str()) != 0) {
      // Replaces a file or link of that name whole; never writes through it.
      return Unexpected(OsErrorText("rename", source, errno));
    }
  }
  return Ok();
}

}  // namespace

StagedDirectory::StagedDirectory(std::string path, std::string destination, FileSystemFlush flush)
    : path_(std::move(path)), destination_(std::move(destination)), flush_(std::move(flush)) {}

Expected<StagedDirectory> StagedDirectory::Beside(const std::string& destination) {
  std::string name = PartialTemplate(destination);
  if (::mkdtemp(name.data()) == nullptr) return Unexpected(OsErrorText("mkdir", name, errno));
  // The umask may have taken bits the owner needs; it can never have added any.
  if (::chmod(name.c_str(), kPrivateDirectoryMode) != 0) {
    const int error = errno;
    ::rmdir(name.c_str());
    return Unexpected(OsErrorText("chmod", name, error));
  }
  // Set before anything is written, so that the flush in Commit covers it all.
  TRY_ASSIGN(FileSystemFlush flush, FileSystemFlush::Mark(name));
  return StagedDirectory(std::move(name), destination, std::move(flush));
}

Expected<void> StagedDirectory::Commit() {
  // The files are made durable together, once, and before the folder takes
  // its final name: a crash after the rename finds every file complete.
  TRY(flush_.Flush());
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_NOREPLACE) == 0) {
    SyncDirectoryOf(destination_);
    return Ok();
  }
  int error = errno;
  if (error == EINVAL) {
    // A file system that cannot refuse to replace: look first. Only a folder
    // made in the meantime by someone else is then replaced, if it is empty.
    struct stat st {};
    if (::lstat(destination_.c_str(), &st) != 0) {
      if (::rename(path_.c_str(), destination_.c_str()) == 0) {
        SyncDirectoryOf(destination_);
        return Ok();
      }
      error = errno;
    } else {
      error = EEXIST;
    }
  }
  if (error != EEXIST && error != ENOTEMPTY) return Unexpected(OsErrorText("rename", path_, error));
  return MoveEachFileInto();
}

Expected<void> StagedDirectory::MoveEachFileInto() {
  // An earlier run of the same second left the folder: each file arrives in
  // it whole, by its own rename, so the folder never holds half a file. The
  // name is predictable, so in a folder that others may write to, anyone may
  // have put something there first: only a real folder of this user's is
  // used, checked on the folder opened, which the files then go into.
  const Fd folder(::open(destination_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  std::string refusal;
  if (!folder) {
    const int error = errno;
    if (::lstat(destination_.c_str(), &st) != 0) {
      refusal = SystemErrorText(error);
    } else {
      refusal = S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a folder";
    }
  } else if (::fstat(folder.Get(), &st) != 0) {
    refusal = SystemErrorText(errno);
  } else if (st.st_uid != ::geteuid()) {
    refusal = "it belongs to another user";
  }
  if (!refusal.empty()) {
    return Unexpected("cannot move the backup into " + VisibleText(destination_) + ": " + refusal +
                      "; the backup is left in " + VisibleText(path_));
  }
  TRY_ASSIGN(FileSystemFlush flush, FileSystemFlush::Mark(destination_));
  TRY(MoveTree(path_, folder.Get(), destination_));
  if (::rmdir(path_.c_str()) != 0) return Unexpected(OsErrorText("remove", path_, errno));
  return flush.Flush();
}

}  // namespace loom
