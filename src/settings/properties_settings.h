#pragma once

#include <string_view>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Reads a properties settings file: "key=value", "key: value" or "key value"
/// lines, "#" or "!" comment lines, a trailing backslash continuing a line, and
/// the usual backslash escapes (\t, \n, \r, \f, \uXXXX). Values lose their
/// surrounding spaces. Errors read "properties: line N: <reason>".
Expected<SettingsMap> ParsePropertiesSettings(std::string_view text);

}  // namespace loom
