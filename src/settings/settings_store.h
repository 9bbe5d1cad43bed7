#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_map.h"

namespace loom {

/// The settings of one invocation: keys looked up without regard to case in
/// the environment (when switched on), then the settings file.
class SettingsStore {
 public:
  /// Reads one environment variable; nullopt when it is not set.
  using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

  /// Empty settings with the environment switched off.
  SettingsStore() = default;
  /// Settings from a file's `values`, with the environment consulted first
  /// when `use_env`; `working_directory_file` names the file when it was
  /// found in the working directory.
  SettingsStore(SettingsMap values, bool use_env, EnvLookup env, std::string working_directory_file = "");

  /// The value of `key`: the non-empty environment variable named by the key in
  /// upper case (when switched on), else the file's value, else "".
  std::string Lookup(std::string_view key) const;

  /// The settings file found in the working directory when Lookup takes the
  /// value of `key` from it, else "": such a file came with the folder, and
  /// what it names is not to be trusted as the user's own settings are.
  std::string WorkingDirectoryFileOf(std::string_view key) const;

 private:
  // The value of `key` in the environment, when switched on and not empty.
  std::optional<std::string> FromEnv(std::string_view key) const;

  SettingsMap values_;
  bool use_env_ = false;
  EnvLookup env_;
  std::string working_directory_file_;
};

}  // namespace loom
