#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads an HCL (or tfvars) settings file: `key = "text"`, `key = 12` or
/// `key = true` assignments, with "#", "//" and "/* */" comments. Blocks
/// (`name { ... }`, `name "label" { ... }`, `key = { ... }`) give keys joined
/// with "."; lists are skipped. Blocks, objects and lists nest at most
/// kSettingsMaxDepth deep. Errors read "hcl: line N: <reason>".
Expected<SettingsMap> ParseHclSettings(std::string_view text);

}  // namespace loom
