#include "settings/settings_loader.h"

#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "settings/settings_format.h"
#include "util/clean_path.h"
#include "util/expected.h"
#include "util/file_io.h"
#include "util/visible_text.h"

namespace loom {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether `a` and `b` name the same directory, however each is spelt.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The first ".loom.<ext>" of the working directory, then of the home
// directory, into `load`.
void FindSettingsFile(const SettingsSources& sources, SettingsLoad& load) {
  struct Dir {
    std::string path;
    bool working;
  };
  std::vector<Dir> dirs;
  if (sources.cwd && !sources.cwd->empty()) {
    dirs.push_back({*sources.cwd, sources.home.empty() || !SameDirectory(*sources.cwd, sources.home)});
  }
  if (!sources.home.empty()) dirs.push_back({sources.home, false});
  for (const Dir& dir : dirs) {
    for (std::string_view ext : kSettingsExtensions) {
      std::string candidate = CleanPath(dir.path + "/.loom." + std::string(ext));
      if (IsRegularFile(candidate)) {
        load.file = std::move(candidate);
        load.in_working_directory = dir.working;
        return;
      }
    }
  }
}

Expected<SettingsMap> ReadSettingsFile(const std::string& path, const ReadLimits& limits) {
  std::string_view type = SettingsType(path);
  // The type is checked before the file is opened, so an unsupported name is
  // reported as such even when the file is missing.
  if (!IsSupportedSettingsType(type)) return Unexpected(UnsupportedSettingsType(type));
  TRY_ASSIGN(std::string text, ReadWholeFile(path, limits));
  return ParseSettings(type, text);
}

}  // namespace

SettingsLoad LoadSettings(const SettingsSources& sources) {
  SettingsLoad load;
  if (!sources.cfg_file.empty()) {
    load.use_env = false;
    load.file = sources.cfg_file;
    if (load.file[0] != '/' && sources.cwd) load.file = CleanPath(*sources.cwd + "/" + load.file);
  } else {
    FindSettingsFile(sources, load);
    if (load.file.empty()) return load;
  }
  // A file found was seen as a regular file; a pipe swapped in since is refused.
  auto values = ReadSettingsFile(load.file, sources.cfg_file.empty() ? kFoundSettingsFile : kSettingsFile);
  if (!values) {
    // The file's own text may be quoted back by its parser.
    load.message = "Error using config file: " + VisibleText(values.error().message);
    return load;
  }
  load.values = std::move(*values);
  load.message = "Using config file: " + VisibleText(load.file);
  return load;
}

}  // namespace loom
