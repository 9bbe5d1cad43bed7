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

std::string FindSettingsFile(const SettingsSources& sources) {
  std::vector<std::string> dirs;
  if (sources.cwd && !sources.cwd->empty()) dirs.push_back(*sources.cwd);
  if (!sources.home.empty()) dirs.push_back(sources.home);
  for (const std::string& dir : dirs) {
    for (std::string_view ext : kSettingsExtensions) {
      std::string candidate = CleanPath(dir + "/.loom." + std::string(ext));
      if (IsRegularFile(candidate)) return candidate;
    }
  }
  return "";
}

Expected<SettingsMap> ReadSettingsFile(const std::string& path) {
  std::string_view type = SettingsType(path);
  // The type is checked before the file is opened, so an unsupported name is
  // reported as such even when the file is missing.
  if (!IsSupportedSettingsType(type)) return Unexpected(UnsupportedSettingsType(type));
  TRY_ASSIGN(std::string text, ReadWholeFile(path, kSettingsFile));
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
    load.file = FindSettingsFile(sources);
    if (load.file.empty()) return load;
  }
  auto values = ReadSettingsFile(load.file);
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
