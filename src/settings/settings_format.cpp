/*
 * Picks the reader for a settings type and gives the readers' errors one common prefix.
 * SettingsType takes the type from a path, and ParseSettings passes text of that type to the
 * matching reader through ParseByType.
 */
#include "settings/settings_format.h"

#include <algorithm>
#include <string>

#include "settings/dotenv_settings.h"
#include "settings/hcl_settings.h"
#include "settings/ini_settings.h"
#include "settings/json_settings.h"
#include "settings/properties_settings.h"
#include "settings/settings_text.h"
#include "settings/toml_settings.h"
#include "settings/yaml_settings.h"

namespace loom {
namespace {

// The names here must stay in step with kSettingsExtensions: an extension added just there would
// count as supported and still end in the error below. Matching is exact, so "JSON" is refused.
Expected<SettingsMap> ParseByType(std::string_view type, std::string_view text) {
  if (type == "json") return ParseJsonSettings(text);
  if (type == "toml") return ParseTomlSettings(text);
  if (type == "yaml" || type == "yml") return ParseYamlSettings(text);
  if (type == "properties" || type == "props" || type == "prop") return ParsePropertiesSettings(text);
  if (type == "hcl" || type == "tfvars") return ParseHclSettings(text);
  if (type == "dotenv" || type == "env") return ParseDotenvSettings(text);
  if (type == "ini") return ParseIniSettings(text);
  return Unexpected(UnsupportedSettingsType(type));
}

}  // namespace

// The directory part is cut off first, so the dot in "conf.d/app" is not taken for an extension. A
// name such as ".env" gives "env".
std::string_view SettingsType(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsSupportedSettingsType(std::string_view type) {
  return std::find(kSettingsExtensions.begin(), kSettingsExtensions.end(), type) != kSettingsExtensions.end();
}

Error UnsupportedSettingsType(std::string_view type) {
  return Error("Unsupported Config Type " + QuoteSettingsText(type));
}

Expected<SettingsMap> ParseSettings(std::string_view type, std::string_view text) {
  auto parsed = ParseByType(type, text);
  // An unsupported type gets the prefix as well, since its error also comes from ParseByType.
  if (!parsed) return Unexpected("While parsing config: " + parsed.error().message);
  return parsed;
}

}  // namespace loom
