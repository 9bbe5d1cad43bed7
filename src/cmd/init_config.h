#pragma once

#include <ostream>
#include <string>

#include "settings/settings_store.h"

namespace loom {

/// Finds and reads the settings file (the one named by --config-file,
/// `cfgFile`, or ".loom.<ext>" in the working or home directory), printing
/// "Using config file:" or "Error using config file:" on `out`, and
/// returns the settings of this invocation: the keys of kGlobalSettings,
/// matched without regard to case, found in a non-empty environment variable
/// (only when no --config-file was given), else in the file. Never fails: without a file
/// the settings are empty.
SettingsStore initConfig(const std::string& cfgFile, std::ostream& out);

/// The settings of completion, whose standard output the shell reads as
/// candidates: those initConfig finds, printing nothing, except that a
/// settings file in the working directory is never read. Pressing TAB in a
/// folder is no command run there: a file that came with the folder must not
/// choose where loom connects, nor which file it sends as a token.
SettingsStore ReadSettingsQuietly(const std::string& cfgFile);

}  // namespace loom
