#include "util/private_directory.h"

#include <sys/stat.h>

#include <cerrno>

#include "util/file_io.h"

namespace loom {
namespace {

constexpr mode_t kPrivateDirectoryMode = 0700;

// Creates `path` as a private directory. Sets `created` false when something
// already exists there.
Expected<void> Create(const std::string& path, bool& created) {
  created = false;
  if (::mkdir(path.c_str(), kPrivateDirectoryMode) != 0) {
    if (errno == EEXIST) return Ok();
    return Unexpected(OsErrorText("mkdir", path, errno));
  }
  created = true;
  // The umask may have taken bits the owner needs; it can never have added any.
  if (::chmod(path.c_str(), kPrivateDirectoryMode) != 0) return Unexpected(OsErrorText("chmod", path, errno));
  return Ok();
}

}  // namespace

Expected<void> MakePrivateDirectories(const std::string& path) {
  if (path.empty()) return Unexpected(OsErrorText("mkdir", path, ENOENT));
  size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string prefix = path.substr(0, end);
    // The root, and empty steps of doubled slashes, always exist.
    if (prefix.empty() || prefix.back() == '/') continue;
    bool created = false;
    TRY(Create(prefix, created));
    if (created) continue;
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return Unexpected(OsErrorText("mkdir", prefix, errno));
    if (!S_ISDIR(st.st_mode)) return Unexpected(OsErrorText("mkdir", prefix, ENOTDIR));
  }
  return Ok();
}

Expected<void> MakePrivateDirectory(const std::string& path) {
  bool created = false;
  TRY(Create(path, created));
  if (created) return Ok();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Unexpected(OsErrorText("mkdir", path, errno));
  if (!S_ISDIR(st.st_mode)) return Unexpected(OsErrorText("mkdir", path, EEXIST));
  return Ok();
}

}  // namespace loom
