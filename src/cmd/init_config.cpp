#include "cmd/init_config.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "settings/settings_loader.h"

namespace loom {
namespace {

std::optional<std::string> ProcessEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

SettingsLoad LoadInvocationSettings(const std::string& cfgFile) {
  SettingsSources sources;
  sources.cfg_file = cfgFile;
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (!ec) sources.cwd = cwd.string();
  if (auto home = ProcessEnv("HOME")) sources.home = *home;
  return LoadSettings(sources);
}

}  // namespace

SettingsStore initConfig(const std::string& cfgFile) {
  SettingsLoad load = LoadInvocationSettings(cfgFile);
  if (!load.message.empty()) {
    // One write per line, so that the line is never split around the
    // command's own output.
    std::string line = load.message + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return SettingsStore(std::move(load.values), load.use_env, ProcessEnv);
}

SettingsStore ReadSettingsQuietly(const std::string& cfgFile) {
  SettingsLoad load = LoadInvocationSettings(cfgFile);
  return SettingsStore(std::move(load.values), load.use_env, ProcessEnv);
}

}  // namespace loom
