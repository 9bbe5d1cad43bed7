#include "json/reindent.h"

#include <cstdint>
#include <vector>

#include "json/document.h"

namespace loom {
namespace {

// What the grammar allows at the scanner's position.
enum class Expect {
  kValue,         // at the top, after a colon, after a comma in an array
  kFirstElement,  // after "[": a value or "]"
  kFirstMember,   // after "{": a name or "}"
  kName,          // after a comma in an object
  kColon,         // after a name
  kAfterValue,    // a comma or the innermost closing bracket
  kEnd,           // white space only
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of the well-formed UTF-8 sequence that starts `s` with a byte of
// 0x80 or above, or 0 when it is ill-formed (overlong, surrogate, beyond
// U+10FFFF or cut short).
size_t Utf8SequenceLength(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t length = 0;
  uint32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if ((byte & 0xC0u) != 0x80u) return 0;
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  if (length == 3 && (code_point < 0x800 || (code_point >= 0xD800 && code_point <= 0xDFFF))) return 0;
  if (length == 4 && (code_point < 0x10000 || code_point > 0x10FFFF)) return 0;
  return length;
}

// One pass over the text. Without an output it only checks the grammar, so
// that the writing pass runs on valid text alone.
class Scanner {
 public:
  Scanner(std::string_view text, std::string_view indent, std::string* out)
      : text_(text), indent_(indent), out_(out) {}

  Expected<void> Run() {
    while (true) {
      SkipSpace();
      if (AtEnd()) {
        if (expect_ == Expect::kEnd) return Ok();
        return EndOfInput();
      }
      const char c = text_[pos_];
      switch (expect_) {
        case Expect::kEnd:
          return SyntaxError("unexpected text after the top-level value");
        case Expect::kFirstElement:
          if (c == ']') {
            CloseEmpty();
            break;
          }
          NewLine(open_.size());
          TRY(Value());
          break;
        case Expect::kValue:
          TRY(Value());
          break;
        case Expect::kFirstMember:
          if (c == '}') {
            CloseEmpty();
            break;
          }
          [[fallthrough]];
        case Expect::kName:
          if (c != '"') return SyntaxError("missing a name for object member");
          if (expect_ == Expect::kFirstMember) NewLine(open_.size());
          TRY(String());
          expect_ = Expect::kColon;
          break;
        case Expect::kColon:
          if (c != ':') return SyntaxError("missing a colon after a name of object member");
          Emit(": ");
          ++pos_;
          expect_ = Expect::kValue;
          break;
        case Expect::kAfterValue: {
          const char closer = open_.back();
          if (c == ',') {
            Emit(",");
            ++pos_;
            NewLine(open_.size());
            expect_ = closer == '}' ? Expect::kName : Expect::kValue;
          } else if (c == closer) {
            NewLine(open_.size() - 1);
            Emit(std::string_view(&closer, 1));
            ++pos_;
            open_.pop_back();
            ValueDone();
          } else {
            return SyntaxError(closer == '}' ? "missing a comma or '}' after an object member"
                                             : "missing a comma or ']' after an array element");
          }
          break;
        }
      }
    }
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  void Emit(std::string_view s) {
    if (out_ != nullptr) out_->append(s);
  }

  void NewLine(size_t depth) {
    if (out_ == nullptr) return;
    out_->push_back('\n');
    for (size_t i = 0; i < depth; ++i) out_->append(indent_);
  }

  static Unexpected EndOfInput() { return Unexpected("unexpected end of JSON input"); }

  Unexpected SyntaxError(std::string_view reason) const { return SyntaxErrorAt(pos_, reason); }

  Unexpected SyntaxErrorAt(size_t offset, std::string_view reason) const {
    std::string message = "invalid JSON at " + DescribePosition(text_, offset) + ": ";
    message.append(reason);
    return Unexpected(std::move(message));
  }

  void ValueDone() { expect_ = open_.empty() ? Expect::kEnd : Expect::kAfterValue; }

  // "[]" and "{}" stay on one line.
  void CloseEmpty() {
    Emit(std::string_view(&open_.back(), 1));
    ++pos_;
    open_.pop_back();
    ValueDone();
  }

  Expected<void> Value() {
    const char c = text_[pos_];
    if (c == '{' || c == '[') {
      if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
        return SyntaxError("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      }
      Emit(std::string_view(&c, 1));
      ++pos_;
      open_.push_back(c == '{' ? '}' : ']');
      expect_ = c == '{' ? Expect::kFirstMember : Expect::kFirstElement;
      return Ok();
    }
    if (c == '"') {
      TRY(String());
    } else if (c == '-' || IsDigit(c)) {
      TRY(Number());
    } else if (c == 't') {
      TRY(Literal("true"));
    } else if (c == 'f') {
      TRY(Literal("false"));
    } else if (c == 'n') {
      TRY(Literal("null"));
    } else {
      return SyntaxError("invalid value");
    }
    ValueDone();
    return Ok();
  }

  // Copies a string token with its escapes as they are.
  Expected<void> String() {
    const size_t start = pos_++;
    while (true) {
      if (AtEnd()) return EndOfInput();
      const char c = text_[pos_];
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"') {
        ++pos_;
        Emit(text_.substr(start, pos_ - start));
        return Ok();
      }
      if (c == '\\') {
        const size_t escape = pos_++;
        if (AtEnd()) return EndOfInput();
        const char kind = text_[pos_++];
        if (kind == 'u') {
          for (int i = 0; i < 4; ++i, ++pos_) {
            if (AtEnd()) return EndOfInput();
            if (!IsHexDigit(text_[pos_]))
              return SyntaxError("incorrect hex digit after \\u escape in string");
          }
        } else if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos) {
          return SyntaxErrorAt(escape, "invalid escape character in string");
        }
      } else if (byte < 0x20) {
        return SyntaxError("control character in string");
      } else if (byte < 0x80) {
        ++pos_;
      } else {
        const size_t length = Utf8SequenceLength(text_.substr(pos_));
        if (length == 0) return SyntaxError("invalid UTF-8 in string");
        pos_ += length;
      }
    }
  }

  Expected<void> Digits(std::string_view missing) {
    if (AtEnd()) return EndOfInput();
    if (!IsDigit(text_[pos_])) return SyntaxError(missing);
    while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
    return Ok();
  }

  // Copies a number token in its own notation: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  Expected<void> Number() {
    const size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (AtEnd()) return EndOfInput();
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      TRY(Digits("invalid value"));
    }
    if (!AtEnd() && text_[pos_] == '.') {
      ++pos_;
      TRY(Digits("missing fraction digits in number"));
    }
    if (!AtEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (!AtEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      TRY(Digits("missing exponent digits in number"));
    }
    Emit(text_.substr(start, pos_ - start));
    return Ok();
  }

  Expected<void> Literal(std::string_view word) {
    std::string_view rest = text_.substr(pos_);
    if (rest.substr(0, word.size()) != word) {
      if (rest.size() < word.size() && word.substr(0, rest.size()) == rest) return EndOfInput();
      return SyntaxError("invalid value");
    }
    Emit(word);
    pos_ += word.size();
    return Ok();
  }

  std::string_view text_;
  std::string_view indent_;
  std::string* out_;
  size_t pos_ = 0;
  // The closing bracket of each open container, innermost last.
  std::vector<char> open_;
  Expect expect_ = Expect::kValue;
};

}  // namespace

Expected<std::string> Reindent(std::string_view json, std::string_view indent) {
  TRY(Scanner(json, indent, nullptr).Run());
  std::string out;
  out.reserve(json.size() + json.size() / 2);
  TRY(Scanner(json, indent, &out).Run());
  return out;
}

}  // namespace loom
