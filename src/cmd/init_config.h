#pragma once

#include <string>

namespace loom {

/// Finds and reads the settings file (the one named by --config-file, or
/// ".loom.<ext>" in the working or home directory) into the process-wide
/// settings, printing "Using config file:" or "Error using config file:" on
/// standard output. Never fails: without a file the settings stay empty.
void initConfig();

/// The value of a settings key ("accessToken", "projectID", "apiHost",
/// "requestTimeout"), matched without regard to case: a non-empty environment
/// variable (only when no --config-file was given), else the settings file,
/// else "".
std::string SettingsLookup(const std::string& key);

}  // namespace loom
