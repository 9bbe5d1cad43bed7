/*
 * The texts are built from the constants themselves, so changing a bound changes its message too;
 * the three reasons are bare phrases that fit the `reason` of SettingsLineError, which adds format
 * and line.
 */
#include "settings/settings_limits.h"

namespace loom {

std::string SettingsDepthReason() {
  return "nesting deeper than " + std::to_string(kSettingsMaxDepth) + " levels";
}

std::string SettingsAliasReason() {
  return "too many alias expansions (more than " + std::to_string(kSettingsMaxAliasValues) + " values)";
}

std::string SettingsSizeReason() {
  return "keys and values longer than " + std::to_string(kSettingsMaxBytes) + " bytes in all";
}

Error SettingsLineError(std::string_view format, size_t line, std::string_view reason) {
  return Error(std::string(format) + ": line " + std::to_string(line) + ": " + std::string(reason));
}

}  // namespace loom
