#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads an INI settings file: "key = value" (or "key: value") lines, keys
/// under a "[section]" header named "section.key", keys before any header
/// plain; ";" and "#" comment lines and comments after a space; quotes around
/// a value removed. Errors read "ini: line N: <reason>".
Expected<SettingsMap> ParseIniSettings(std::string_view text);

}  // namespace loom
