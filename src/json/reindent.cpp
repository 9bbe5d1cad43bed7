#include "json/reindent.h"

#include <optional>
#include <string>
#include <vector>

#include "json/document.h"
#include "util/utf8.h"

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

// Collects output into pieces of a fixed size for the sink, so that the sink
// is called once per piece rather than once per token. The first failure of
// the sink is kept and later output dropped.
class PieceWriter {
 public:
  explicit PieceWriter(const TextSink& sink) : sink_(sink) { piece_.reserve(kPieceSize); }

  void Append(std::string_view text) {
    if (!error_) piece_.append(text);
    if (piece_.size() >= kPieceSize) Deliver();
  }

  void AppendRepeated(std::string_view text, size_t count) {
    for (size_t i = 0; i < count && !error_; ++i) Append(text);
  }

  Expected<void> Finish() {
    Deliver();
    if (error_) return Unexpected(std::move(*error_));
    return Ok();
  }

  bool failed() const { return error_.has_value(); }

 private:
  static constexpr size_t kPieceSize = size_t{64} * 1024;

  void Deliver() {
    if (!error_ && !piece_.empty()) {
      if (Expected<void> delivered = sink_(piece_); !delivered) error_ = std::move(delivered.error());
    }
    piece_.clear();
  }

  const TextSink& sink_;
  std::string piece_;
  std::optional<Error> error_;
};

// One pass over the text. Without a writer it checks the grammar and counts
// the bytes the output would take, so that the writing pass runs on valid
// text of known size alone.
class Scanner {
 public:
  Scanner(std::string_view text, std::string_view indent, PieceWriter* out)
      : text_(text), indent_(indent), out_(out) {}

  /// The bytes of output so far.
  size_t produced() const { return produced_; }

  Expected<void> Run() {
    while (true) {
      if (out_ != nullptr && out_->failed()) return out_->Finish();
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
    produced_ += s.size();
    if (out_ != nullptr) out_->Append(s);
  }

  void NewLine(size_t depth) {
    produced_ += 1 + depth * indent_.size();
    if (out_ == nullptr) return;
    out_->Append("\n");
    out_->AppendRepeated(indent_, depth);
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
          TRY_ASSIGN(unsigned unit, HexUnit());
          // A high surrogate must be followed by an escaped low one, as the
          // reader requires: the text it stands for is UTF-8 only then.
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (text_.size() - pos_ < 2) return EndOfInput();
            if (text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
              return SyntaxErrorAt(escape, "the surrogate pair in string is invalid");
            }
            pos_ += 2;
            TRY_ASSIGN(unsigned low, HexUnit());
            if (low < 0xDC00 || low > 0xDFFF)
              return SyntaxErrorAt(escape, "the surrogate pair in string is invalid");
          }
        } else if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos) {
          return SyntaxErrorAt(escape, "invalid escape character in string");
        }
      } else if (byte < 0x20) {
        return SyntaxError("control character in string");
      } else if (byte < 0x80) {
        ++pos_;
      } else {
        char32_t code_point = 0;
        const size_t length = DecodeUtf8(text_.substr(pos_), code_point);
        if (length == 0) return SyntaxError("invalid UTF-8 in string");
        pos_ += length;
      }
    }
  }

  // Reads the four hex digits of a \\u escape.
  Expected<unsigned> HexUnit() {
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i, ++pos_) {
      if (AtEnd()) return EndOfInput();
      const char c = text_[pos_];
      if (!IsHexDigit(c)) return SyntaxError("incorrect hex digit after \\u escape in string");
      unit = unit * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return unit;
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
    // The reader refuses some numbers beyond the range of a double, so the
    // re-indenter refuses the same ones.
    const std::string_view token = text_.substr(start, pos_ - start);
    if (!ReaderAcceptsNumber(token)) return SyntaxErrorAt(start, "number too big to be stored in double");
    Emit(token);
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
  PieceWriter* out_;
  size_t produced_ = 0;
  size_t pos_ = 0;
  // The closing bracket of each open container, innermost last.
  std::vector<char> open_;
  Expect expect_ = Expect::kValue;
};

// "64 MiB" for whole mebibytes, else "1000 bytes".
std::string SizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1024} * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Expected<size_t> ReindentedSize(std::string_view json, std::string_view indent) {
  Scanner measure(json, indent, nullptr);
  TRY(measure.Run());
  return measure.produced();
}

Expected<void> ReindentTo(std::string_view json, std::string_view indent, size_t max_output,
                          const TextSink& sink) {
  TRY_ASSIGN(size_t size, ReindentedSize(json, indent));
  if (size > max_output) {
    return Unexpected("re-indented JSON would take " + std::to_string(size) +
                      " bytes, more than the limit of " + SizeText(max_output));
  }
  PieceWriter writer(sink);
  TRY(Scanner(json, indent, &writer).Run());
  return writer.Finish();
}

Expected<std::string> Reindent(std::string_view json, std::string_view indent, size_t max_output) {
  std::string out;
  TRY(ReindentTo(json, indent, max_output, [&out](std::string_view piece) {
    out.append(piece);
    return Ok();
  }));
  return out;
}

}  // namespace loom
