#include "settings/ini_settings.h"

#include <string>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"

namespace loom {
namespace {

// A comment after a value must follow a space or tab, so that values such as
// tokens may hold ";" and "#" of their own.
std::string_view WithoutComment(std::string_view value) {
  for (size_t i = 1; i < value.size(); ++i) {
    if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return TrimSettingsSpace(value.substr(0, i));
    }
  }
  return value;
}

// A quoted value is the text between its quotes; whatever follows the closing
// quote is a comment.
std::string_view ValueText(std::string_view value) {
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
    size_t close = value.find(value[0], 1);
    if (close != std::string_view::npos) return value.substr(1, close - 1);
  }
  return WithoutComment(value);
}

}  // namespace

Expected<SettingsMap> ParseIniSettings(std::string_view text) {
  SettingsCollector out;
  std::string section;
  size_t number = 0;
  for (std::string_view raw : SettingsLines(text)) {
    ++number;
    std::string_view line = TrimSettingsSpace(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    auto fail = [&](std::string_view reason) { return Unexpected(SettingsLineError("ini", number, reason)); };
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) return fail("unclosed section header");
      std::string_view name = TrimSettingsSpace(line.substr(1, close - 1));
      section = name.empty() ? "" : FoldSettingsKey(name) + ".";
      continue;
    }
    size_t delimiter = line.find_first_of("=:");
    if (delimiter == std::string_view::npos) return fail("key-value delimiter not found");
    std::string_view key = TrimSettingsSpace(line.substr(0, delimiter));
    if (key.empty()) return fail("empty key");
    std::string_view value = TrimSettingsSpace(line.substr(delimiter + 1));
    // Every key repeats its section's name, so the bound on the whole is what
    // keeps a long name over many keys in check.
    auto put = out.Put(section + FoldSettingsKey(key), std::string(ValueText(value)));
    if (!put) return fail(put.error().message);
  }
  return std::move(out).Take();
}

}  // namespace loom
