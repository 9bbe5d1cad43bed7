#include "settings/toml_text_check.h"

#include <string>

#include "settings/settings_text.h"

namespace loom {
namespace {

enum class Context { kOutside, kComment, kBasic, kLiteral, kMultiLineBasic, kMultiLineLiteral };

bool At(std::string_view text, size_t i, std::string_view word) {
  return text.substr(i, word.size()) == word;
}

// The byte at `i` with the continuation bytes after it, for the message.
std::string_view Character(std::string_view text, size_t i) {
  size_t end = i + 1;
  while (end < text.size() && end < i + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(i, end - i);
}

// Past the closing delimiter of a multi-line string at `i`: a closing """
// (or ''') may be preceded by up to two more quotes that belong to the string.
size_t PastMultiLineEnd(std::string_view text, size_t i, char quote) {
  i += 3;
  for (int extra = 0; extra < 2 && i < text.size() && text[i] == quote; ++extra) ++i;
  return i;
}

// The length of an escape at `i` inside a basic string: the backslash and the
// byte after it, unless that is a line feed, which is left to count the line.
size_t EscapeLength(std::string_view text, size_t i) {
  return i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
}

}  // namespace

Expected<void> CheckTomlText(std::string_view text) {
  Context context = Context::kOutside;
  size_t line = 1;
  // A byte order mark may open the file; the parser skips it.
  size_t i = At(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      // Single-line strings and comments end with their line.
      if (context != Context::kMultiLineBasic && context != Context::kMultiLineLiteral) {
        context = Context::kOutside;
      }
      ++i;
      continue;
    }
    switch (context) {
      case Context::kOutside:
        if (static_cast<unsigned char>(c) >= 0x80) {
          return Unexpected("toml: line " + std::to_string(line) + ": non-ASCII character " +
                            QuoteSettingsText(Character(text, i)) + " outside a string or comment");
        }
        if (At(text, i, "\"\"\"")) {
          context = Context::kMultiLineBasic;
          i += 3;
          continue;
        }
        if (At(text, i, "'''")) {
          context = Context::kMultiLineLiteral;
          i += 3;
          continue;
        }
        if (c == '#') context = Context::kComment;
        if (c == '"') context = Context::kBasic;
        if (c == '\'') context = Context::kLiteral;
        ++i;
        break;
      case Context::kComment:
        ++i;
        break;
      case Context::kBasic:
        if (c == '\\') {
          i += EscapeLength(text, i);
          continue;
        }
        if (c == '"') context = Context::kOutside;
        ++i;
        break;
      case Context::kLiteral:
        if (c == '\'') context = Context::kOutside;
        ++i;
        break;
      case Context::kMultiLineBasic:
        if (c == '\\') {
          i += EscapeLength(text, i);
        } else if (At(text, i, "\"\"\"")) {
          i = PastMultiLineEnd(text, i, '"');
          context = Context::kOutside;
        } else {
          ++i;
        }
        break;
      case Context::kMultiLineLiteral:
        if (At(text, i, "'''")) {
          i = PastMultiLineEnd(text, i, '\'');
          context = Context::kOutside;
        } else {
          ++i;
        }
        break;
    }
  }
  return Ok();
}

}  // namespace loom
