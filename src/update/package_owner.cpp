#include "update/package_owner.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace loom {
namespace {

constexpr std::string_view kListSuffix = ".list";

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::string> OwningPackage(const std::string& executable, const std::string& database) {
  struct stat target {};
  if (::stat(executable.c_str(), &target) != 0) return std::nullopt;
  const std::string name = std::filesystem::path(executable).filename().string();
  if (name.empty()) return std::nullopt;
  const std::string slash_name = "/" + name;

  std::error_code error;
  for (std::filesystem::directory_iterator it(database, error), end; !error && it != end;
       it.increment(error)) {
    const std::string list = it->path().filename().string();
    if (list.size() <= kListSuffix.size() || !list.ends_with(kListSuffix)) continue;
    std::ifstream in(it->path());
    std::string line;
    while (std::getline(in, line)) {
      // The list names files by the path the package installed them at;
      // the running file may be reached by another (a merged /usr, a link),
      // so only a line ending in the same name is looked at, by identity.
      if (!line.ends_with(slash_name) || !SameFile(target, line)) continue;
      std::string package = list.substr(0, list.size() - kListSuffix.size());
      return package.substr(0, package.find(':'));
    }
  }
  return std::nullopt;
}

}  // namespace loom
