#pragma once

#include <array>
#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// The settings file extensions, in the order the search tries them.
inline constexpr std::array<std::string_view, 12> kSettingsExtensions = {
    "json", "toml", "yaml", "yml", "properties", "props", "prop", "hcl", "tfvars", "dotenv", "env", "ini"};

/// The settings type of a file path: the text after the last "." of its file
/// name, or "" when the name has none.
std::string_view SettingsType(std::string_view path);

/// True when `type` is one of kSettingsExtensions (compared exactly).
bool IsSupportedSettingsType(std::string_view type);

/// The error for a settings file of a type that cannot be read:
/// Unsupported Config Type "txt".
Error UnsupportedSettingsType(std::string_view type);

/// Parses settings text of a supported type. A failure reads
/// "While parsing config: " followed by the reader's message.
Expected<SettingsMap> ParseSettings(std::string_view type, std::string_view text);

}  // namespace loom
