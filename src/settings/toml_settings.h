#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads a TOML settings file. Tables give keys joined with "."; arrays are
/// skipped; numbers, booleans and dates are read as their text. Errors read
/// "toml: line N: <reason>". Keys, tables and arrays nest at most
/// kSettingsMaxDepth deep, checked before the text is parsed.
Expected<SettingsMap> ParseTomlSettings(std::string_view text);

}  // namespace loom
