/*
 * Puts text between quotes for messages, escaping what would break the quoting or not show.
 * QuoteText and QuoteChar share one escaper and differ in the enclosing quote they pass it.
 * DisplayId decides first whether quotes are needed at all and escapes in a loop of its own, while
 * BackquoteList picks a quoting style word by word. A byte that does not decode as UTF-8 is
 * escaped on its own, so the text after it still comes through.
 */
#include "util/quote.h"

#include <cstdio>

#include "util/utf8.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// Only the enclosing `quote` is escaped, so an apostrophe passes through QuoteText as it is. A
// byte that starts no valid sequence falls through to the switch and becomes, for example, \xff.
void AppendEscaped(std::string& out, std::string_view text, char quote) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      char32_t code_point = 0;
      if (size_t length = DecodeUtf8(text.substr(i), code_point); length > 0) {
        if (IsControlCodePoint(code_point) || IsHidingCodePoint(code_point)) {
          // A C1 control: some terminals act on it as on an escape sequence.
          // A character that hides would make the text look like another.
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code_point));
          out += escape;
        } else {
          out.append(text.substr(i, length));
        }
        i += length;
        continue;
      }
    }
    switch (c) {
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c == static_cast<unsigned char>(quote)) {
          out += '\\';
          out += quote;
        } else if (c < 0x20 || c >= 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
}

bool FitsInBackquotes(std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c == '`' || c < 0x20 || c == 0x7F) return false;
    if (c >= 0x80) {
      char32_t code_point = 0;
      size_t length = DecodeUtf8(word.substr(i), code_point);
      if (length == 0 || IsControlCodePoint(code_point)) return false;
      // The loop's own ++i takes the last byte: a three-byte character adds 2 here.
      i += length - 1;
    }
  }
  return true;
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  AppendEscaped(out, text, '"');
  out += '"';
  return out;
}

std::string DisplayId(std::string_view id) {
  bool hides = id.empty() || id.front() == ' ' || id.back() == ' ' || id.front() == '"';
  for (size_t i = 0; !hides && i < id.size();) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(id.substr(i), code_point);
    hides = length > 0 && IsHidingCodePoint(code_point);
    // A stray byte counts as length 1, or the scan would never get past it.
    i += length == 0 ? 1 : length;
  }
  if (!hides) return VisibleText(id);
  std::string out = "\"";
  while (!id.empty()) {
    char32_t code_point = 0;
    size_t length = DecodeUtf8(id, code_point);
    char escape[12];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(id[0]));
      out += escape;
      length = 1;
    } else if (code_point == '"' || code_point == '\\') {
      out += '\\';
      out += static_cast<char>(code_point);
    } else if (IsControlCodePoint(code_point) || IsHidingCodePoint(code_point)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code_point));
      out += escape;
    } else {
      out.append(id.substr(0, length));
    }
    id.remove_prefix(length);
  }
  out += '"';
  return out;
}

std::string QuoteChar(char c) {
  std::string out = "'";
  // A lone byte of 0x80 or above is never a whole UTF-8 character, so it comes out as \x and two
  // digits.
  AppendEscaped(out, std::string_view(&c, 1), '\'');
  out += '\'';
  return out;
}

std::string BackquoteList(const std::vector<std::string>& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += FitsInBackquotes(words[i]) ? "`" + words[i] + "`" : QuoteText(words[i]);
  }
  out += ']';
  return out;
}

}  // namespace loom
