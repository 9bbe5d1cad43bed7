/*
 * Reads properties text in two stages. JoinContinuations first drops blank and comment lines and
 * merges continued ones into logical lines; each of these is then split into a raw key and value,
 * and both are unescaped before going to the collector. Splitting comes before unescaping so that
 * an escaped separator remains part of the key. Errors name the line on which the logical line
 * began.
 */
#include "settings/properties_settings.h"

#include <string>
#include <vector>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"

namespace loom {
namespace {

struct LogicalLine {
  std::string text;
  size_t number = 0;
};

// Only an odd run of trailing backslashes continues the line: in a run of two, the first escapes
// the second, while a third would be left over.
bool EndsWithContinuation(std::string_view line) {
  size_t slashes = 0;
  while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\') ++slashes;
  return slashes % 2 == 1;
}

std::vector<LogicalLine> JoinContinuations(std::string_view text) {
  std::vector<LogicalLine> out;
  bool continuing = false;
  size_t number = 0;
  for (std::string_view raw : SettingsLines(text)) {
    ++number;
    // On a blank line the search gives npos, which std::min turns into the line's size, leaving an
    // empty view.
    std::string_view line = raw.substr(std::min(raw.find_first_not_of(" \t\f"), raw.size()));
    // Blank and comment lines are skipped only where a logical line may start. After a
    // continuation, a line starting with "#" is text, and a comment's own trailing backslash
    // continues nothing.
    if (!continuing) {
      if (line.empty() || line[0] == '#' || line[0] == '!') continue;
      out.push_back({"", number});
    }
    continuing = EndsWithContinuation(line);
    if (continuing) line.remove_suffix(1);
    out.back().text += line;
  }
  return out;
}

// Three bytes are enough, since four hex digits reach at most 0xFFFF. For 0xE9 the two-byte branch
// gives 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Resolves the backslash escapes of a key or value; false on a bad \u escape.
bool Unescape(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash with nothing after it is kept as it is.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    switch (e) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        if (i + 4 >= text.size()) return false;
        unsigned code = 0;
        for (size_t k = 1; k <= 4; ++k) {
          char h = text[i + k];
          code <<= 4;
          if (h >= '0' && h <= '9')
            code |= static_cast<unsigned>(h - '0');
          else if (h >= 'a' && h <= 'f')
            code |= static_cast<unsigned>(h - 'a' + 10);
          else if (h >= 'A' && h <= 'F')
            code |= static_cast<unsigned>(h - 'A' + 10);
          else
            return false;
        }
        AppendUtf8(out, code);
        i += 4;
        break;
      }
      default:
        out += e;
    }
  }
  return true;
}

}  // namespace

Expected<SettingsMap> ParsePropertiesSettings(std::string_view text) {
  SettingsCollector out;
  for (const LogicalLine& line : JoinContinuations(text)) {
    std::string_view rest = line.text;
    size_t key_end = 0;
    while (key_end < rest.size()) {
      char c = rest[key_end];
      if (c == '\\') {
        // Skips the escaped character too, so a separator there does not end the key: "a\:b=c"
        // gives the key "a:b" and the value "c".
        key_end += 2;
        continue;
      }
      if (c == '=' || c == ':' || c == ' ' || c == '\t' || c == '\f') break;
      ++key_end;
    }
    // The two-character step does not look at the size, so the end is clamped.
    key_end = std::min(key_end, rest.size());
    std::string_view raw_key = rest.substr(0, key_end);
    rest = TrimSettingsSpace(rest.substr(key_end));
    // At most one separator is removed, so "a = = b" has the value "= b".
    if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) rest = TrimSettingsSpace(rest.substr(1));
    std::string key;
    std::string value;
    if (!Unescape(raw_key, key) || !Unescape(rest, value)) {
      return Unexpected(SettingsLineError("properties", line.number, "malformed \\uXXXX escape"));
    }
    auto put = out.Put(FoldSettingsKey(key), std::move(value));
    if (!put) return Unexpected(SettingsLineError("properties", line.number, put.error().message));
  }
  return std::move(out).Take();
}

}  // namespace loom
