/*
 * Turns dotenv text into settings in one pass over its lines, each line standing alone. A line
 * loses its surrounding space and any export prefix, then is cut into a folded key, a separator
 * and a value that is quoted or bare. The pairs go to one collector, whose result is returned at
 * the end; the first line that fails ends the parse with its number in the error.
 */
#include "settings/dotenv_settings.h"

#include <string>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"

namespace loom {
namespace {

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Reads a quoted value starting at rest[0]; leaves in `rest` what follows the
// closing quote. False when the quote is not closed on the line.
bool ReadQuoted(std::string_view& rest, std::string& value) {
  char quote = rest[0];
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == quote) {
      rest.remove_prefix(i + 1);
      return true;
    }
    // Only double quotes honour escapes, so a single-quoted value keeps its backslashes. An
    // escaped quote is consumed here and so cannot end the value.
    if (quote == '"' && c == '\\' && i + 1 < rest.size()) {
      char e = rest[++i];
      switch (e) {
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case '"':
          value += '"';
          break;
        case '\\':
          value += '\\';
          break;
        // An unlisted escape keeps its backslash: "\d" stays two characters.
        default:
          value += '\\';
          value += e;
      }
      continue;
    }
    value += c;
  }
  return false;
}

// An unquoted value ends where a comment starts: a "#" after a space or tab,
// so that values such as tokens may hold a "#" of their own.
std::string_view UnquotedValue(std::string_view rest) {
  // Starts at 1 because each "#" is judged by the character before it: "a#b #c" passes the "#" at
  // 1 and is cut at 4, giving "a#b".
  for (size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == '#' && (rest[i - 1] == ' ' || rest[i - 1] == '\t'))
      return TrimSettingsSpace(rest.substr(0, i));
  }
  if (!rest.empty() && rest[0] == '#') return {};
  return TrimSettingsSpace(rest);
}

}  // namespace

Expected<SettingsMap> ParseDotenvSettings(std::string_view text) {
  SettingsCollector out;
  size_t number = 0;
  for (std::string_view raw : SettingsLines(text)) {
    ++number;
    std::string_view rest = TrimSettingsSpace(raw);
    if (rest.empty() || rest[0] == '#') continue;
    auto fail = [&](std::string_view reason) {
      return Unexpected(SettingsLineError("dotenv", number, reason));
    };
    if (rest.substr(0, 7) == "export " || rest.substr(0, 7) == "export\t")
      rest = TrimSettingsSpace(rest.substr(7));
    // The key stops at the first character outside the set, which must then be the separator once
    // spaces are trimmed: "A-B=1" stops at "-" and fails.
    size_t key_end = 0;
    while (key_end < rest.size() && IsKeyChar(rest[key_end])) ++key_end;
    std::string key = FoldSettingsKey(rest.substr(0, key_end));
    rest = TrimSettingsSpace(rest.substr(key_end));
    if (key.empty() || rest.empty() || (rest[0] != '=' && rest[0] != ':')) return fail("expected KEY=value");
    rest = TrimSettingsSpace(rest.substr(1));
    std::string value;
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
      if (!ReadQuoted(rest, value)) return fail("unterminated quoted value");
      rest = TrimSettingsSpace(rest);
      // ReadQuoted has moved rest past the closing quote, so just a comment may remain; here it
      // needs no space before its "#".
      if (!rest.empty() && rest[0] != '#') return fail("unexpected text after the quoted value");
    } else {
      value = UnquotedValue(rest);
    }
    auto put = out.Put(std::move(key), std::move(value));
    if (!put) return fail(put.error().message);
  }
  return std::move(out).Take();
}

}  // namespace loom
