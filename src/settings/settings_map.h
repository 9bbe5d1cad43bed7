#pragma once

#include <map>
#include <string>

namespace loom {

/// The keys of a settings file, folded to lower case (nested keys joined with
/// "."), each with its value as text.
using SettingsMap = std::map<std::string, std::string>;

}  // namespace loom
