#include "settings/json_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <string>

#include "settings/settings_text.h"

namespace loom {
namespace {

void Flatten(const rapidjson::Value& object, const std::string& prefix, SettingsMap& out) {
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    std::string key =
        prefix + FoldSettingsKey(std::string_view(it->name.GetString(), it->name.GetStringLength()));
    const rapidjson::Value& value = it->value;
    if (value.IsObject()) {
      Flatten(value, key + ".", out);
    } else if (value.IsString()) {
      out.insert_or_assign(key, std::string(value.GetString(), value.GetStringLength()));
    } else if (value.IsBool()) {
      out.insert_or_assign(key, value.GetBool() ? "true" : "false");
    } else if (value.IsInt64()) {
      out.insert_or_assign(key, std::to_string(value.GetInt64()));
    } else if (value.IsUint64()) {
      out.insert_or_assign(key, std::to_string(value.GetUint64()));
    } else if (value.IsNumber()) {
      out.insert_or_assign(key, SettingsFloatText(value.GetDouble()));
    }
  }
}

// The parser's own message reads like a sentence ("Invalid value."); errors
// here are lower-case without a full stop.
std::string Reason(rapidjson::ParseErrorCode code) {
  std::string reason = rapidjson::GetParseError_En(code);
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

}  // namespace

Expected<SettingsMap> ParseJsonSettings(std::string_view text) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError()) {
    size_t offset = std::min(doc.GetErrorOffset(), text.size());
    long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    return Unexpected("json: line " + std::to_string(line) + ": " + Reason(doc.GetParseError()));
  }
  if (!doc.IsObject()) return Unexpected("json: line 1: settings must be an object of keys and values");
  SettingsMap out;
  Flatten(doc, "", out);
  return out;
}

}  // namespace loom
