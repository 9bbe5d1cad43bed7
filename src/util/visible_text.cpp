/*
 * Copies text through one loop, AppendVisible, which the public functions reach with line feeds
 * either escaped or kept; ShowsAsIs makes the same two tests without building a string, so a
 * change to what is escaped must be made in both.
 */
#include "util/visible_text.h"

#include <cstdio>

#include "util/utf8.h"

namespace loom {

namespace {

void AppendVisible(std::string& out, std::string_view text, bool keep_line_feeds) {
  while (!text.empty()) {
    // Printable ASCII, the whole of most paths and messages, is taken as it is.
    size_t plain = 0;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F) ++plain;
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    char32_t code_point = 0;
    size_t length = DecodeUtf8(text, code_point);
    // Control code points end at U+009F, so the longest escape is six characters plus the
    // terminator.
    char escape[8];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[0]));
      out += escape;
      // A stray byte is consumed alone, so the loop moves on and the byte after it is decoded
      // afresh.
      length = 1;
    } else if (IsControlCodePoint(code_point) && !(keep_line_feeds && code_point == '\n')) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code_point));
      out += escape;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
}

std::string Visible(std::string_view text, bool keep_line_feeds) {
  std::string out;
  out.reserve(text.size());
  AppendVisible(out, text, keep_line_feeds);
  return out;
}

}  // namespace

std::string VisibleText(std::string_view text) { return Visible(text, false); }

std::string VisibleLines(std::string_view text) { return Visible(text, true); }

void AppendVisibleText(std::string& out, std::string_view text) { AppendVisible(out, text, false); }

// A line feed gives false here, which matches VisibleText but not VisibleLines.
bool ShowsAsIs(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(text, code_point);
    if (length == 0 || IsControlCodePoint(code_point)) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace loom
