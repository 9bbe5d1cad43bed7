#include "cmd/init_config.h"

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

// The settings of `cfgFile`, else of the file found in the working
// directory (when `search_working_directory`) or the home directory.
SettingsLoad LoadInvocationSettings(const std::string& cfgFile, bool search_working_directory) {
  SettingsSources sources;
  sources.cfg_file = cfgFile;
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (!ec) sources.cwd = cwd.string();
  if (auto home = ProcessEnv("HOME")) sources.home = *home;
  // A relative --config-file is still found from the working directory.
  if (!search_working_directory && cfgFile.empty()) sources.cwd.reset();
  return LoadSettings(sources);
}

SettingsStore StoreOf(SettingsLoad load) {
  std::string working_directory_file = load.in_working_directory ? load.file : "";
  return SettingsStore(std::move(load.values), load.use_env, ProcessEnv, std::move(working_directory_file));
}

}  // namespace

SettingsStore initConfig(const std::string& cfgFile, std::ostream& out) {
  SettingsLoad load = LoadInvocationSettings(cfgFile, true);
  if (!load.message.empty()) out << load.message << '\n';
  return StoreOf(std::move(load));
}

SettingsStore ReadSettingsQuietly(const std::string& cfgFile) {
  return StoreOf(LoadInvocationSettings(cfgFile, false));
}

}  // namespace loom
