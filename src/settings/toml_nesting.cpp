/*
 * Walks the text once, keeping the level of the key or value at hand. A statement's key starts
 * from the depth the last table header set, each dotted part adds one, "=" turns the sum into the
 * value's depth, and arrays and inline tables build on that. The stack of open ones brings the
 * level back when one closes, and lets the scan run without recursion.
 */
#include "settings/toml_nesting.h"

#include <vector>

namespace loom {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, size_t limit) : text_(text), limit_(limit) {}

  std::optional<size_t> Run() {
    StartStatement();
    while (pos_ < text_.size()) {
      Step();
      if (too_deep_) return line_;
    }
    return std::nullopt;
  }

 private:
  // An inline table or array being read.
  struct Open {
    bool table;
    size_t depth;  // the level of the keys (tables) or the items (arrays) inside
  };

  void Step() {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
      if (open_.empty()) StartStatement();
      return;
    }
    // Returns before line_start_ is cleared, so an indented "[a]" is still read as a header.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      return;
    }
    if (c == '#') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      return;
    }
    bool line_start = line_start_;
    line_start_ = false;
    // A quoted key part is skipped whole, so the dot inside it adds no level: `"a.b".c = 1` has
    // two parts.
    if (c == '"' || c == '\'') return SkipString();
    if (in_key_) {
      if (line_start && open_.empty() && c == '[') return Header();
      if (c == '.') {
        ++parts_;
        Reach(key_base_ + parts_);
      } else if (c == '=') {
        // Under "[t]", `a.b = [[1]]` has base 1 and two parts, so the value is at 3, the outer
        // array's items at 4 and the inner one's at 5.
        value_depth_ = key_base_ + parts_;
        Reach(value_depth_);
        in_key_ = false;
      } else if (c == '}') {
        Close();
      }
      ++pos_;
      return;
    }
    if (c == '[') {
      Reach(value_depth_ + 1);
      open_.push_back({false, value_depth_ + 1});
      value_depth_ += 1;
    } else if (c == '{') {
      open_.push_back({true, value_depth_});
      // The brace adds no level itself, the keys inside do: in `a = {b = 1}`, `a` is at 1 and `b`
      // at 2.
      StartKey(value_depth_);
    } else if (c == ']' || c == '}') {
      Close();
    } else if (c == ',' && !open_.empty()) {
      if (open_.back().table) {
        StartKey(open_.back().depth);
      } else {
        value_depth_ = open_.back().depth;
      }
    }
    ++pos_;
  }

  void StartStatement() {
    StartKey(table_depth_);
    line_start_ = true;
  }

  void StartKey(size_t base) {
    in_key_ = true;
    key_base_ = base;
    parts_ = 1;
  }

  // Going back to the enclosing level keeps siblings from adding up: in `[[1], [2]]` both inner
  // arrays reach the same depth. Nothing is open when the "]" of a table header arrives here.
  void Close() {
    if (!open_.empty()) open_.pop_back();
    in_key_ = false;
    if (!open_.empty()) value_depth_ = open_.back().depth;
  }

  // "[a.b]" or "[[a.b]]": the keys below it start at its depth; an array of
  // tables is one level more than its name.
  void Header() {
    ++pos_;
    size_t parts = 1;
    if (pos_ < text_.size() && text_[pos_] == '[') {
      ++parts;
      ++pos_;
    }
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n') {
      char c = text_[pos_];
      if (c == '"' || c == '\'') {
        SkipString();
        continue;
      }
      if (c == '.') Reach(++parts);
      if (too_deep_) return;
      ++pos_;
    }
    // pos_ stays on the "]" or line feed that ended the name, for Step to consume; a line feed
    // skipped here would not be counted.
    table_depth_ = parts;
    Reach(parts);
    // What follows on the line is at most a comment.
    in_key_ = false;
    value_depth_ = table_depth_;
  }

  // Strings may hold any of the characters the scan counts. Multi-line strings
  // may end with up to two extra quotes that belong to their text.
  void SkipString() {
    char quote = text_[pos_];
    bool basic = quote == '"';
    std::string_view triple = basic ? "\"\"\"" : "'''";
    if (text_.substr(pos_, 3) == triple) {
      pos_ += 3;
      while (pos_ < text_.size()) {
        if (basic && text_[pos_] == '\\') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++line_;
          // This may move pos_ past the end after a final backslash, so loops must test with `<`,
          // not `!=`.
          pos_ += 2;
          continue;
        }
        if (text_.substr(pos_, 3) == triple) {
          pos_ += 3;
          for (int extra = 0; extra < 2 && pos_ < text_.size() && text_[pos_] == quote; ++extra) ++pos_;
          return;
        }
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      return;
    }
    // Stops at a line feed without consuming it, so an unclosed string ends with its line and Step
    // still counts that line.
    for (++pos_; pos_ < text_.size() && text_[pos_] != '\n'; ++pos_) {
      if (basic && text_[pos_] == '\\') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
        continue;
      }
      if (text_[pos_] == quote) {
        ++pos_;
        return;
      }
    }
  }

  void Reach(size_t depth) {
    // A depth equal to the limit passes: with 64, level 65 is the first refused. The flag is never
    // cleared, so Run can test it after the whole step.
    if (depth > limit_) too_deep_ = true;
  }

  std::string_view text_;
  size_t limit_;
  size_t pos_ = 0;
  size_t line_ = 1;
  bool line_start_ = true;
  bool in_key_ = true;
  size_t key_base_ = 0;
  size_t parts_ = 1;
  size_t table_depth_ = 0;
  size_t value_depth_ = 0;
  std::vector<Open> open_;
  bool too_deep_ = false;
};

}  // namespace

std::optional<size_t> FindTomlNestingPast(std::string_view text, size_t limit) {
  return Scanner(text, limit).Run();
}

}  // namespace loom
