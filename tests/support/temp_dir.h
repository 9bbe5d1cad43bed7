#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace loom::test {

/// A fresh directory under the system's temporary folder, removed with its
/// contents when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory's absolute path.
  const std::filesystem::path& path() const { return path_; }
  /// Writes `content` to the relative path `name`, creating parent folders.
  std::filesystem::path Write(std::string_view name, std::string_view content) const;
  /// Reads the whole file at the relative path `name`.
  std::string Read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

/// The user to run loom as in a test that needs permissions or limits to
/// bind, which they do not for root: when the test runs as root, the
/// unprivileged user 65534, to whom `dir` and everything in it is handed;
/// otherwise -1, for the test's own user.
int UnprivilegedUserFor(const TempDir& dir);

/// The names of the entries of `dir`, in byte order.
std::set<std::string> Listing(const std::filesystem::path& dir);

/// The permission bits of the entry at `path` itself (a link is not
/// followed); the calling test fails when there is no such entry.
mode_t ModeOf(const std::filesystem::path& path);

}  // namespace loom::test
