/*
 * Supplies the working directory and shortens absolute paths that lie below it.
 */
#include "cmd/report_path.h"

#include <filesystem>
#include <system_error>

namespace loom {

// The result is a view into `path`, so it must not outlive that text.
std::string_view RelativeToDir(std::string_view path, std::string_view working_dir) {
  if (path.empty() || path[0] != '/' || working_dir.empty()) return path;
  std::string_view dir = working_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (dir == "/") return path.substr(1);
  // The slash check stops "/a/bc" from counting as below "/a/b".
  if (path.size() > dir.size() + 1 && path.substr(0, dir.size()) == dir && path[dir.size()] == '/') {
    return path.substr(dir.size() + 1);
  }
  return path;
}

std::string WorkingDirectory() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace loom
