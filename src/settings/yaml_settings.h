#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads a YAML settings file: one mapping whose entries are the keys (an empty
/// file has none). Nested mappings give keys joined with "."; sequences and
/// nulls are skipped; plain booleans read "true" or "false", other scalars as
/// written. An alias repeats its anchor's keys, at most kSettingsMaxAliasValues in
/// all, and one inside the mapping it names is refused; collections nest at
/// most kSettingsMaxDepth deep. Errors read "yaml: line N: <reason>".
Expected<SettingsMap> ParseYamlSettings(std::string_view text);

}  // namespace loom
