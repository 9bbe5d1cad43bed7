#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads a JSON settings file: one object whose members are the keys. Nested
/// objects give keys joined with "."; arrays and nulls are skipped; numbers and
/// booleans are read as their text; objects and arrays nest at most
/// kSettingsMaxDepth deep. Errors read "json: line N: <reason>".
Expected<SettingsMap> ParseJsonSettings(std::string_view text);

}  // namespace loom
