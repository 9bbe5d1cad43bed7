/*
 * Turns HCL text into flat dotted keys in one pass. The Lexer cuts the text into tokens and the
 * Parser holds one of them at a time, choosing each step from it. Body, Value and Nested call one
 * another as blocks and objects open, passing the key prefix and the depth down. Scalars reach the
 * collector through Put, and the first error travels back up through TRY and ends the parse.
 */
#include "settings/hcl_settings.h"

#include <charconv>
#include <string>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"

namespace loom {
namespace {

// kBad stands for a string that was not closed; any other character the lexer has no rule for
// becomes a one-character kPunct, for the parser to refuse.
enum class TokenKind { kEnd, kIdent, kString, kNumber, kPunct, kBad };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
  size_t line = 1;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// With "." and "-" allowed inside, "a.b-c" is one token, so a dotted key needs no joining in the
// parser.
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    SkipSpaceAndComments();
    Token token;
    // Taken after spaces and comments are skipped, so an error names the line where the token
    // starts.
    token.line = line_;
    // The default token is kEnd, and pos_ no longer moves, so further calls at the end keep giving
    // kEnd.
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (IsIdentStart(c)) {
      size_t start = pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      token.kind = TokenKind::kIdent;
      token.text = text_.substr(start, pos_ - start);
    } else if (IsDigit(c) ||
               ((c == '-' || c == '+') && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      size_t start = pos_++;
      // A sign continues the number only straight after an exponent letter: "1e-5" is one token,
      // while "1-5" gives "1" and then "-5". The scan is loose, so "1.2.3" is also one token;
      // NumberText deals with it.
      while (pos_ < text_.size() &&
             (IsDigit(text_[pos_]) || text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E' ||
              ((text_[pos_] == '-' || text_[pos_] == '+') &&
               (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E')))) {
        ++pos_;
      }
      token.kind = TokenKind::kNumber;
      token.text = text_.substr(start, pos_ - start);
    } else if (c == '"') {
      token.kind = ReadString(token.text) ? TokenKind::kString : TokenKind::kBad;
    } else {
      ++pos_;
      token.kind = TokenKind::kPunct;
      token.text = std::string(1, c);
    }
    return token;
  }

 private:
  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#' || text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        size_t end = text_.find("*/", pos_ + 2);
        size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
        // Steps through the comment instead of jumping, to keep the line count right for later
        // errors.
        for (; pos_ < stop; ++pos_) {
          if (text_[pos_] == '\n') ++line_;
        }
      } else {
        return;
      }
    }
  }

  // Reads a double-quoted string on one line; false when it is not closed.
  bool ReadString(std::string& out) {
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\n') return false;
      if (c == '\\' && pos_ + 1 < text_.size()) {
        char e = text_[++pos_];
        switch (e) {
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          // Covers the escaped quote and backslash, and drops the backslash of an unlisted escape:
          // "\d" gives "d".
          default:
            out += e;
        }
        continue;
      }
      out += c;
    }
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
};

class Parser {
 public:
  // Loads the first token, so the parsing methods can rely on token_ being the next one not yet
  // consumed.
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  Expected<SettingsMap> Parse() {
    TRY(Body("", false, 1));
    return std::move(out_).Take();
  }

 private:
  void Advance() { token_ = lexer_.Next(); }
  bool IsPunct(char c) const { return token_.kind == TokenKind::kPunct && token_.text[0] == c; }

  // An unterminated string overrides the caller's reason, so callers can treat kBad as just
  // another unexpected token. The line is that of the current token, which is why checks run
  // before Advance.
  Unexpected Fail(const std::string& reason) const {
    if (token_.kind == TokenKind::kBad)
      return Unexpected("hcl: line " + std::to_string(token_.line) + ": unterminated string");
    return Unexpected("hcl: line " + std::to_string(token_.line) + ": " + reason);
  }

  // The body of the file (depth 1) or of a block or object nested `depth`
  // levels deep.
  Expected<void> Body(const std::string& prefix, bool in_block, size_t depth) {
    // Commas are skipped wherever an entry may start, so objects can be written with or without
    // them. A "}" ends a nested body; at the top level it falls through to "expected a key".
    while (true) {
      while (IsPunct(',')) Advance();
      if (token_.kind == TokenKind::kEnd) {
        if (in_block) return Fail("unclosed block");
        return Ok();
      }
      if (in_block && IsPunct('}')) {
        Advance();
        return Ok();
      }
      if (token_.kind != TokenKind::kIdent && token_.kind != TokenKind::kString)
        return Fail("expected a key");
      // The key is built before Advance, which replaces token_ and its text.
      std::string key = prefix + FoldSettingsKey(token_.text);
      Advance();
      if (IsPunct('=')) {
        Advance();
        TRY(Value(key, depth));
        continue;
      }
      // A block: its name, then any labels, then the braces.
      while (token_.kind == TokenKind::kString || token_.kind == TokenKind::kIdent) {
        // Labels become key parts: a block written name "x" y { v = 1 } gives the key
        // "name.x.y.v".
        key += '.';
        key += FoldSettingsKey(token_.text);
        Advance();
      }
      if (!IsPunct('{')) return Fail("expected \"=\" or \"{\" after a key");
      TRY(Nested(key, depth));
    }
  }

  // The value of `key`, which sits `depth` levels deep.
  Expected<void> Value(const std::string& key, size_t depth) {
    switch (token_.kind) {
      case TokenKind::kString:
        TRY(Put(key, token_.text));
        break;
      case TokenKind::kNumber:
        TRY(Put(key, NumberText(token_.text)));
        break;
      case TokenKind::kIdent:
        if (token_.text != "true" && token_.text != "false") return Fail("expected a value");
        TRY(Put(key, token_.text));
        break;
      case TokenKind::kPunct:
        // Nested and SkipList consume their own closing bracket, so they return directly; breaking
        // out to the Advance below would swallow the token after it.
        if (IsPunct('{')) return Nested(key, depth);
        if (IsPunct('[')) return SkipList(depth);
        return Fail("expected a value");
      default:
        return Fail("expected a value");
    }
    Advance();
    return Ok();
  }

  // A block or object opened by the current "{", one level below `depth`.
  Expected<void> Nested(const std::string& key, size_t depth) {
    // The check comes before the recursion, so Body never runs deeper than kSettingsMaxDepth and
    // hostile nesting cannot exhaust the stack. The file body is depth 1, so the first block
    // inside it runs at depth 2.
    if (depth >= kSettingsMaxDepth) return Fail(SettingsDepthReason());
    Advance();
    return Body(key + ".", true, depth + 1);
  }

  // Adds the line number to the collector's message; token_ is still the value at this point.
  Expected<void> Put(const std::string& key, const std::string& value) {
    auto put = out_.Put(key, value);
    if (!put) return Fail(put.error().message);
    return Ok();
  }

  // Lists hold no settings keys; they are read past, nesting included, and
  // count towards the depth like blocks do.
  Expected<void> SkipList(size_t depth) {
    // Entered with "[" as the current token, so the first round raises open to 1 and "]" cannot
    // take it below zero. For [1, [2]] it goes 1, 2, 1, 0, and the loop ends with the token after
    // the list loaded. Brackets inside strings do not count, being part of a kString token.
    size_t open = 0;
    do {
      if (token_.kind == TokenKind::kEnd || token_.kind == TokenKind::kBad) return Fail("unclosed list");
      if (IsPunct('[')) {
        if (depth + open >= kSettingsMaxDepth) return Fail(SettingsDepthReason());
        ++open;
      }
      if (IsPunct(']')) --open;
      Advance();
    } while (open > 0);
    return Ok();
  }

  // Whole numbers stay as written; fractions read back in their shortest form.
  static std::string NumberText(const std::string& text) {
    // Whole numbers never pass through a double, so long ones lose no digits; just a leading "+"
    // is removed.
    if (text.find_first_of(".eE") == std::string::npos) return text[0] == '+' ? text.substr(1) : text;
    double value = 0;
    // std::from_chars does not accept a leading "+", so it is stepped over.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    auto result = std::from_chars(begin, text.data() + text.size(), value);
    // Text that is out of range or not read to its end is kept as written: "1.2.3" stops at the
    // second point.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return text;
    return SettingsFloatText(value);
  }

  Lexer lexer_;
  Token token_;
  SettingsCollector out_;
};

}  // namespace

Expected<SettingsMap> ParseHclSettings(std::string_view text) { return Parser(text).Parse(); }

}  // namespace loom
