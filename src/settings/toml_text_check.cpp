#include "settings/toml_text_check.h"

#include <string>
#include <vector>

#include "settings/settings_text.h"

namespace loom {
namespace {

// Follows TOML text as far as the parser would: keys and values, strings,
// comments, arrays and inline tables. The parser tests every character
// outside a string or comment for white space, so that is where a character
// beyond ASCII must be caught; it only has to be right up to the first syntax
// error, where the parser stops.
class TomlScan {
 public:
  explicit TomlScan(std::string_view text) : text_(text) {}

  Expected<void> Run() {
    // A byte order mark may open the file; the parser skips it.
    if (At("\xEF\xBB\xBF")) pos_ = 3;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (static_cast<unsigned char>(c) >= 0x80) return Refuse();
      if (c == '\n') {
        ++line_;
        ++pos_;
        // Outside arrays and inline tables, a line starts with a key or a table header.
        if (open_.empty()) value_ = false;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
        continue;
      }
      if (c == '#') {
        SkipComment();
      } else if (c == '"' || c == '\'') {
        TRY(SkipString(c));
      } else if (c == '[' || c == '{') {
        // A table header in key position, an array or inline table in value position.
        open_.push_back(c == '[' && !value_ ? 'h' : c);
        value_ = open_.back() == '[';
        ++pos_;
      } else if (c == ']' || c == '}') {
        // After an array or inline table, as after any value, only a terminator may follow.
        value_ = !open_.empty() && open_.back() != 'h';
        if (!open_.empty()) open_.pop_back();
        ++pos_;
      } else if (c == ',') {
        value_ = open_.empty() || open_.back() == '[';
        ++pos_;
      } else if (c == '=' && !value_) {
        value_ = true;
        ++pos_;
      } else if (value_) {
        // A number, boolean or date: the parser reads up to the next value
        // terminator, quotes included.
        TRY(SkipBareValue());
      } else {
        ++pos_;
      }
    }
    return Ok();
  }

 private:
  bool At(std::string_view word) const { return text_.substr(pos_, word.size()) == word; }

  Unexpected Refuse(std::string_view where = "outside a string or comment") const {
    size_t end = pos_ + 1;
    while (end < text_.size() && end < pos_ + 4 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
      ++end;
    return Unexpected("toml: line " + std::to_string(line_) + ": non-ASCII character " +
                      QuoteSettingsText(text_.substr(pos_, end - pos_)) + " " + std::string(where));
  }

  void SkipComment() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  // A basic ("), literal ('), multi-line basic (""") or multi-line literal (''')
  // string. A single-line string ends with its line at the latest.
  Expected<void> SkipString(char quote) {
    const std::string_view delimiter = quote == '"' ? "\"\"\"" : "'''";
    const bool multi_line = At(delimiter);
    pos_ += multi_line ? 3 : 1;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        if (!multi_line) return Ok();
        ++line_;
      } else if (c == '\\' && quote == '"' && multi_line) {
        TRY(SkipMultiLineEscape());
        continue;
      } else if (c == '\\' && quote == '"') {
        // An escape hides the byte after it, unless that is a line feed to count.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
      } else if (multi_line && At(delimiter)) {
        // Up to two more quotes before the delimiter belong to the string.
        pos_ += 3;
        for (int extra = 0; extra < 2 && pos_ < text_.size() && text_[pos_] == quote; ++extra) ++pos_;
        return Ok();
      } else if (!multi_line && c == quote) {
        ++pos_;
        return Ok();
      }
      ++pos_;
    }
    return Ok();
  }

  // An escape in a multi-line basic string. The parser tests the byte after
  // the backslash for white space, and after a line-ending backslash every
  // byte up to the next one that is not, so none of these may be beyond ASCII
  // (which makes a line-ending backslash before such a character unreadable).
  Expected<void> SkipMultiLineEscape() {
    ++pos_;
    if (pos_ >= text_.size()) return Ok();
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      if (static_cast<unsigned char>(c) >= 0x80) return Refuse("after a backslash");
      ++pos_;
      return Ok();
    }
    for (; pos_ < text_.size(); ++pos_) {
      c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
    }
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) >= 0x80)
      return Refuse("after a backslash");
    return Ok();
  }

  Expected<void> SkipBareValue() {
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (static_cast<unsigned char>(c) >= 0x80) return Refuse();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ']' || c == '}' || c == ',' || c == '#')
        break;
    }
    return Ok();
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
  // Whether a value (rather than a key) comes next.
  bool value_ = false;
  // The open table headers ('h'), arrays ('[') and inline tables ('{'), innermost last.
  std::vector<char> open_;
};

}  // namespace

Expected<void> CheckTomlText(std::string_view text) { return TomlScan(text).Run(); }

}  // namespace loom
