#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads a dotenv settings file: "KEY=value" lines, optionally after "export ",
/// with single-quoted (literal) or double-quoted (\n, \t, \" escapes) values,
/// "#" comment lines, and " #" comments after an unquoted value. Errors read
/// "dotenv: line N: <reason>".
Expected<SettingsMap> ParseDotenvSettings(std::string_view text);

}  // namespace loom
