#include "selection/file_selection.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include "selection/directory_walk.h"
#include "util/clean_path.h"
#include "util/file_io.h"

namespace loom {

Expected<void> processDir(const std::string& dir, bool recursive, std::vector<std::string>& files) {
  // The walk that validate streams gives the same files in the same order,
  // and stops at the same first error.
  DirectoryWalk walk(dir, recursive);
  while (true) {
    TRY_ASSIGN(std::optional<SelectedFile> file, walk.Next());
    if (!file) return Ok();
    files.push_back(std::move(file->path));
  }
}

namespace {

// The directory to scan as an absolute path, after the check that no files are given too.
Expected<std::string> DirectoryToScan(const std::vector<std::string>& files, const std::string& dir) {
  if (!files.empty())
    return Unexpected(UsageError("you cannot specify both a directory, and files to process"));
  if (dir[0] == '/') return dir;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return Unexpected(OsErrorText("getwd", "", errno));
  return CleanPath(std::string(cwd) + "/" + dir);
}

// Standard input holds one document and is gone once read, so "-" may be
// named once only.
Expected<void> CheckStandardInputOnce(const std::vector<std::string>& files) {
  if (std::count(files.begin(), files.end(), kStandardInputName) > 1) {
    return Unexpected("-f names standard input (-) more than once: it can be read only once");
  }
  return Ok();
}

}  // namespace

Expected<FileStream> SelectFileStream(const FileSelection& selection) {
  const auto& [files, dir, recursive] = selection;
  TRY(CheckStandardInputOnce(files));
  if (!dir.empty()) {
    TRY_ASSIGN(std::string absolute, DirectoryToScan(files, dir));
    TRY_ASSIGN(bool any, DirectoryWalk::Check(absolute, recursive));
    if (any) return FileStream(DirectoryWalk(absolute, recursive));
  }
  if (files.empty()) return Unexpected(UsageError("no files or directories selected"));
  return FileStream(files);
}

Expected<std::vector<std::string>> SelectFiles(const FileSelection& selection) {
  std::vector<std::string> files = selection.files;
  TRY(CheckStandardInputOnce(files));
  if (!selection.dir.empty()) {
    TRY_ASSIGN(std::string absolute, DirectoryToScan(files, selection.dir));
    TRY(processDir(absolute, selection.recursive, files));
  }
  if (files.empty()) return Unexpected(UsageError("no files or directories selected"));
  return files;
}

}  // namespace loom
