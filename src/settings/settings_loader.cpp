#include "settings/settings_loader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "settings/settings_format.h"
#include "util/expected.h"

namespace loom {
namespace {

// Joined and cleaned the way paths are shown to the user: no "." or ".."
// components, no doubled or trailing slashes.
std::string CleanPath(const std::string& path) {
  std::string out = std::filesystem::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// System error texts as the messages show them: "no such file or directory".
std::string ErrnoText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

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

Expected<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Unexpected("open " + path + ": " + ErrnoText(errno));
  std::string content;
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return Unexpected("read " + path + ": " + ErrnoText(error));
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

Expected<SettingsMap> ReadSettingsFile(const std::string& path) {
  std::string_view type = SettingsType(path);
  // The type is checked before the file is opened, so an unsupported name is
  // reported as such even when the file is missing.
  if (!IsSupportedSettingsType(type)) return Unexpected(UnsupportedSettingsType(type));
  TRY_ASSIGN(std::string text, ReadWholeFile(path));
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
    load.message = "Error using config file: " + values.error().message;
    return load;
  }
  load.values = std::move(*values);
  load.message = "Using config file: " + load.file;
  return load;
}

}  // namespace loom
