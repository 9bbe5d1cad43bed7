#pragma once

#include <optional>
#include <string>

#include "settings/settings_map.h"

namespace loom {

/// Where the settings come from in one invocation.
struct SettingsSources {
  std::string cfg_file;            ///< the --config-file value, "" when not given
  std::optional<std::string> cwd;  ///< the working directory, nullopt when it cannot be read
  std::string home;                ///< the home directory, "" when unknown
};

/// What reading the settings gave.
struct SettingsLoad {
  std::string file;  ///< the file named or found, "" when none
  /// Whether `file` was found in the working directory (which is not the
  /// home directory): it came with the folder, whoever made it.
  bool in_working_directory = false;
  std::string message;  ///< the line to print on standard output (no line feed), "" for none
  SettingsMap values;   ///< the file's keys, empty unless it was read
  bool use_env = true;  ///< false when --config-file was given: the environment is not consulted
};

/// Picks the settings file (the --config-file value made absolute against the
/// working directory, else the first ".loom.<ext>" in the working then the home
/// directory; only in the home directory without `cwd`) and reads it. A file
/// found is read only when it is a regular file; one named may be a pipe,
/// which must deliver within kSettingsFile's wait. Never fails: the outcome
/// is told by `message`.
SettingsLoad LoadSettings(const SettingsSources& sources);

}  // namespace loom
