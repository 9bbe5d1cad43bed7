/*
 * Rewrites file paths against a working directory in two ways. RelativeToDir compares text without
 * cleaning and returns a view into the caller's path, so that buffer must outlive the result.
 * PathFromDir cleans both sides, splits them with Steps and builds a new string that can climb out
 * of the directory.
 */
#include "report/report_path.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "util/clean_path.h"

namespace loom {

std::string_view RelativeToDir(std::string_view path, std::string_view working_dir) {
  if (path.empty() || path[0] != '/' || working_dir.empty()) return path;
  std::string_view dir = working_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (dir == "/") return path.substr(1);
  // The slash test keeps "/work/app2/x" from counting as below "/work/app". The size test comes
  // first so that the index is in range.
  if (path.size() > dir.size() + 1 && path.substr(0, dir.size()) == dir && path[dir.size()] == '/') {
    return path.substr(dir.size() + 1);
  }
  return path;
}

namespace {

// The steps of a clean absolute path.
std::vector<std::string_view> Steps(std::string_view path) {
  std::vector<std::string_view> steps;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) steps.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return steps;
}

}  // namespace

std::string PathFromDir(std::string_view path, std::string_view working_dir) {
  if (working_dir.empty() || working_dir[0] != '/') return CleanPath(path);
  const std::string dir = CleanPath(working_dir);
  const std::string target =
      CleanPath(!path.empty() && path[0] == '/' ? std::string(path) : dir + "/" + std::string(path));
  // The steps are views into `dir` and `target`, so both must stay alive until the result is
  // built.
  const std::vector<std::string_view> from = Steps(dir), to = Steps(target);
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string out;
  // From "/a/b" to "/a/c/d.json" one step is common: "b" gives ".." and the result is
  // "../c/d.json".
  for (size_t i = common; i < from.size(); ++i) out += out.empty() ? ".." : "/..";
  for (size_t i = common; i < to.size(); ++i) {
    if (!out.empty()) out += '/';
    out.append(to[i]);
  }
  return out.empty() ? "." : out;
}

std::string WorkingDirectory() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace loom
