/*
 * Turns the file and directory options into the documents to process. SelectFiles builds the
 * complete list through processDir, whereas SelectFileStream hands back a stream that either walks
 * the directory or holds the given files. Both go through DirectoryToScan, which refuses a
 * directory given together with files, and both print the help and fail when nothing is selected.
 */
#include "cmd/file_selection.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "util/clean_path.h"
#include "util/file_io.h"

namespace loom {
namespace {

std::string JoinPath(const std::string& dir, const std::string& name) { return CleanPath(dir + "/" + name); }

// The type that readdir supplies saves a stat per entry; stat is needed only on file systems that
// report DT_UNKNOWN.
bool IsDirectory(const std::string& dir, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return stat(JoinPath(dir, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Expected<void> processDir(const std::string& dir, bool recursive, std::vector<std::string>& files) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return Unexpected(OsErrorText("open", dir, errno));
  struct Entry {
    std::string name;
    bool is_dir;
  };
  std::vector<Entry> entries;
  errno = 0;
  while (const dirent* e = readdir(handle)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, IsDirectory(dir, e)});
  }
  // Saved before closedir, which may change errno itself.
  int read_error = errno;
  // Closed before any recursion, so a deep tree does not hold one open handle per level.
  closedir(handle);
  if (read_error != 0) return Unexpected(OsErrorText("readdirent", dir, read_error));
  // readdir promises no order, so sorting makes the result repeatable. Subdirectories are entered
  // at their place among the files: a.json, b/ and c.json give a.json, then the contents of b,
  // then c.json.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const auto& entry : entries) {
    if (entry.is_dir) {
      // An error in a subdirectory ends the whole scan, and `files` keeps the paths appended until
      // then.
      if (recursive) TRY(processDir(JoinPath(dir, entry.name), recursive, files));
      continue;
    }
    // The length test keeps the subtraction from wrapping on names shorter than five characters.
    // The match is case-sensitive, so "a.JSON" is passed over.
    if (entry.name.size() >= 5 && entry.name.compare(entry.name.size() - 5, 5, ".json") == 0) {
      files.push_back(JoinPath(dir, entry.name));
    }
  }
  return Ok();
}

namespace {

// The directory to scan as an absolute path, after the check that no files are given too.
Expected<std::string> DirectoryToScan(CommandRun& run, const std::vector<std::string>& files,
                                      const std::string& dir) {
  if (!files.empty()) {
    run.PrintHelp();
    return Unexpected("you cannot specify both a directory, and files to process");
  }
  // Reading the first character relies on both callers having ruled out an empty `dir`.
  if (dir[0] == '/') return dir;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return Unexpected(OsErrorText("getwd", "", errno));
  return CleanPath(std::string(cwd) + "/" + dir);
}

}  // namespace

Expected<FileStream> SelectFileStream(CommandRun& run, std::vector<std::string> files, const std::string& dir,
                                      bool recursive) {
  if (!dir.empty()) {
    TRY_ASSIGN(std::string absolute, DirectoryToScan(run, files, dir));
    TRY_ASSIGN(bool any, DirectoryWalk::Check(absolute, recursive));
    // When the check finds nothing, control falls through with `files` known to be empty, and so
    // ends in the "no files" error below.
    if (any) return FileStream(DirectoryWalk(absolute, recursive));
  }
  if (files.empty()) {
    run.PrintHelp();
    return Unexpected("no files or directories selected");
  }
  return FileStream(std::move(files));
}

Expected<std::vector<std::string>> SelectFiles(CommandRun& run, std::vector<std::string> files,
                                               const std::string& dir, bool recursive) {
  if (!dir.empty()) {
    TRY_ASSIGN(std::string absolute, DirectoryToScan(run, files, dir));
    TRY(processDir(absolute, recursive, files));
  }
  if (files.empty()) {
    run.PrintHelp();
    return Unexpected("no files or directories selected");
  }
  return files;
}

}  // namespace loom
