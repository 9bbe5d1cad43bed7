#include "settings/yaml_settings.h"

#include <yaml-cpp/yaml.h>

#include <string>

#include "settings/settings_text.h"

namespace loom {
namespace {

bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text == word) return true;
  }
  return false;
}

// Unquoted scalars carry the core schema's meaning: null has no value and the
// boolean spellings read as "true" and "false". Quoted text stays as written.
void Flatten(const YAML::Node& map, const std::string& prefix, SettingsMap& out) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    // Copies: the iterator hands out its nodes as temporaries.
    YAML::Node name = it->first;
    YAML::Node value = it->second;
    if (!name.IsScalar()) continue;
    std::string key = prefix + FoldSettingsKey(name.Scalar());
    if (value.IsMap()) {
      Flatten(value, key + ".", out);
      continue;
    }
    if (!value.IsScalar()) continue;
    const std::string& text = value.Scalar();
    if (value.Tag() == "?") {
      if (IsOneOf(text, {"~", "null", "Null", "NULL", ""})) continue;
      if (IsOneOf(text, {"true", "True", "TRUE"})) {
        out.insert_or_assign(key, "true");
        continue;
      }
      if (IsOneOf(text, {"false", "False", "FALSE"})) {
        out.insert_or_assign(key, "false");
        continue;
      }
    }
    out.insert_or_assign(key, text);
  }
}

}  // namespace

Expected<SettingsMap> ParseYamlSettings(std::string_view text) {
  try {
    YAML::Node root = YAML::Load(std::string(text));
    SettingsMap out;
    if (root.IsNull()) return out;
    if (!root.IsMap()) {
      return Unexpected("yaml: line " + std::to_string(root.Mark().line + 1) +
                        ": settings must be a mapping of keys to values");
    }
    Flatten(root, "", out);
    return out;
  } catch (const YAML::Exception& e) {
    if (e.mark.is_null()) return Unexpected("yaml: " + e.msg);
    return Unexpected("yaml: line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
  } catch (const std::exception& e) {
    return Unexpected(std::string("yaml: ") + e.what());
  }
}

}  // namespace loom
