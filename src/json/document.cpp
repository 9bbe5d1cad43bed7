#include "json/document.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "util/error_text.h"

namespace loom {
namespace {

constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseIterativeFlag;
// A document is parsed in place, in a copy of its text: each string is
// unescaped where it lies and its value points there, rather than being
// copied into the value pool.
constexpr unsigned kInPlaceFlags = kParseFlags | rapidjson::kParseInsituFlag;
// A text all of ASCII holds no UTF-8 sequence to check, and without that
// check the reader scans strings 16 bytes at a time.
constexpr unsigned kAsciiInPlaceFlags = kInPlaceFlags & ~rapidjson::kParseValidateEncodingFlag;
// The zero bytes after the copy: the reader takes a zero byte for the end of
// the input, as it does the end of the text itself, and may look up to 15
// bytes past it in its 16-byte loads, or take the three bytes a truncated
// UTF-8 sequence still expects before it finds them wrong.
constexpr size_t kCopyPadding = 16;

// The first room of the stack the values are built on, as the library sizes it.
constexpr size_t kDomStackBytes = 1024;

bool AllAscii(std::string_view s) {
  // Eight bytes at a time: any byte with its high bit set leaves it set in `seen`.
  uint64_t seen = 0;
  size_t i = 0;
  for (; i + sizeof seen <= s.size(); i += sizeof seen) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    seen |= word;
  }
  for (; i < s.size(); ++i) seen |= static_cast<unsigned char>(s[i]);
  return (seen & 0x8080808080808080u) == 0;
}

// Forwards parse events to the document while counting the nesting depth.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(JsonDom& doc) : doc_(doc) {}
  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned u) { return doc_.Uint(u); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t u) { return doc_.Uint64(u); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
  bool StartObject() { return Enter() && doc_.StartObject(); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
  bool EndObject(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndObject(n);
  }
  bool StartArray() { return Enter() && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndArray(n);
  }
  bool too_deep() const { return too_deep_; }

 private:
  bool Enter() {
    if (++depth_ > kMaxJsonDepth) {
      too_deep_ = true;
      return false;
    }
    return true;
  }
  JsonDom& doc_;
  int depth_ = 0;
  bool too_deep_ = false;
};

// Wraps the DOM builder's handler and notes where every value and key
// begins, in document order. The reader parses a string or a number on a copy
// of the in-place stream and moves the stream past it only after its event,
// so the stream is then still at the token's first byte; it reports a
// bracket before taking it, and null, true and false once taken.
class OffsetRecordingHandler {
 public:
  OffsetRecordingHandler(JsonDom& doc, rapidjson::InsituStringStream& stream, std::vector<size_t>& starts)
      : inner_(doc), stream_(stream), starts_(starts) {}
  bool Null() { return Taken(4) && inner_.Null(); }
  bool Bool(bool b) { return Taken(b ? 4 : 5) && inner_.Bool(b); }
  bool Int(int i) { return Here() && inner_.Int(i); }
  bool Uint(unsigned u) { return Here() && inner_.Uint(u); }
  bool Int64(int64_t i) { return Here() && inner_.Int64(i); }
  bool Uint64(uint64_t u) { return Here() && inner_.Uint64(u); }
  bool Double(double d) { return Here() && inner_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
    return Here() && inner_.RawNumber(s, n, copy);
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return Here() && inner_.String(s, n, copy); }
  bool StartObject() { return Here() && inner_.StartObject(); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return Here() && inner_.Key(s, n, copy); }
  bool EndObject(rapidjson::SizeType n) { return inner_.EndObject(n); }
  bool StartArray() { return Here() && inner_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { return inner_.EndArray(n); }
  bool too_deep() const { return inner_.too_deep(); }

 private:
  // The token begins where the stream is.
  bool Here() {
    starts_.push_back(stream_.Tell());
    return true;
  }
  // The token of `length` bytes has just been taken.
  bool Taken(size_t length) {
    starts_.push_back(stream_.Tell() - length);
    return true;
  }
  DepthLimitedHandler inner_;
  rapidjson::InsituStringStream& stream_;
  std::vector<size_t>& starts_;
};

bool OnlyWhiteSpace(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

}  // namespace

bool ReaderAcceptsNumber(std::string_view token) {
  rapidjson::MemoryStream ms(token.data(), token.size());
  rapidjson::Reader reader;
  rapidjson::BaseReaderHandler<> ignore;
  return !reader.Parse<kParseFlags>(ms, ignore).IsError();
}

std::string DescribePosition(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

JsonDocument::JsonDocument(std::string_view text, JsonPositions positions, JsonArena* arena)
    : text_(text),
      pool_(arena == nullptr ? &own_pool_ : &arena->FreshPool()),
      doc_(pool_, kDomStackBytes, pool_) {
  if (OnlyWhiteSpace(text)) {
    empty_ = true;
    error_offset_ = text.size();
    return;
  }
  std::string& copy = arena == nullptr ? own_copy_ : arena->Text();
  copy.assign(text);
  copy.append(kCopyPadding, '\0');
  rapidjson::InsituStringStream stream(copy.data());
  std::optional<rapidjson::Reader> own_reader;
  rapidjson::Reader& reader = arena == nullptr ? own_reader.emplace() : arena->Reader();
  const bool ascii = AllAscii(text);
  size_t end = 0;
  bool too_deep = false;
  // Separate instantiations of the parse, so that the plain one pays nothing
  // for the positions it does not record, and ASCII text nothing for the
  // encoding check it cannot fail.
  auto parse = [&](auto& handler) {
    auto generate = [&](JsonDom&) {
      rapidjson::ParseResult ok = ascii ? reader.Parse<kAsciiInPlaceFlags>(stream, handler)
                                        : reader.Parse<kInPlaceFlags>(stream, handler);
      end = stream.Tell();
      return static_cast<bool>(ok);
    };
    doc_.Populate(generate);
    too_deep = handler.too_deep();
  };
  if (positions == JsonPositions::kRecord) {
    OffsetRecordingHandler handler(doc_, stream, starts_);
    parse(handler);
  } else {
    DepthLimitedHandler handler(doc_);
    parse(handler);
  }
  if (reader.HasParseError()) {
    size_t offset = reader.GetErrorOffset();
    error_offset_ = std::min(offset, text.size());
    if (too_deep) {
      first_error_ = "invalid JSON at " + DescribePosition(text, offset) + ": nesting deeper than " +
                     std::to_string(kMaxJsonDepth) + " levels";
    } else if (offset >= text.size() &&
               reader.GetParseErrorCode() != rapidjson::kParseErrorStringInvalidEncoding) {
      // The input ended inside the value.
      first_error_ = "unexpected EOF";
    } else {
      first_error_ = "invalid JSON at " + DescribePosition(text, offset) + ": " +
                     MessageAsClause(rapidjson::GetParseError_En(reader.GetParseErrorCode()));
    }
    return;
  }
  if (!OnlyWhiteSpace(text.substr(std::min(end, text.size())))) {
    size_t offset = end;
    while (offset < text.size() && std::strchr(" \t\r\n", text[offset]) != nullptr) ++offset;
    trailing_error_ =
        "invalid JSON at " + DescribePosition(text, offset) + ": unexpected text after the top-level value";
    error_offset_ = offset;
  }
}

TextPosition PositionAt(std::string_view text, size_t offset) {
  TextPosition position;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Continuation bytes belong to the code point their lead byte began.
      ++position.column;
    }
  }
  return position;
}

std::optional<size_t> JsonDocument::OffsetOf(const JsonValue& value, bool at_key) const {
  if (starts_.empty() || !first_error_.empty()) return std::nullopt;
  // Values and keys are visited in the order the parse met them, so the n-th
  // visited is the n-th recorded. The walk keeps its own stack: documents may
  // nest thousands of levels deep.
  struct Pending {
    const JsonValue* value;
    size_t index;
  };
  std::vector<Pending> stack{{&doc_, 0}};
  size_t next = 0;
  std::optional<size_t> found;
  auto visit = [&](const JsonValue& v, std::optional<size_t> key_index) {
    size_t index = next++;
    if (&v == &value) found = at_key && key_index ? *key_index : index;
    return index;
  };
  // Each stack entry is a container whose children from `index` on are still to be visited.
  visit(doc_, std::nullopt);
  while (!found && !stack.empty()) {
    Pending& top = stack.back();
    const JsonValue& container = *top.value;
    if (container.IsObject() && top.index < container.MemberCount()) {
      const auto& member = container.MemberBegin()[static_cast<std::ptrdiff_t>(top.index++)];
      size_t key_index = next++;
      visit(member.value, key_index);
      if (member.value.IsObject() || member.value.IsArray()) stack.push_back({&member.value, 0});
    } else if (container.IsArray() && top.index < container.Size()) {
      const JsonValue& element = container[static_cast<rapidjson::SizeType>(top.index++)];
      visit(element, std::nullopt);
      if (element.IsObject() || element.IsArray()) stack.push_back({&element, 0});
    } else {
      stack.pop_back();
    }
  }
  if (!found || *found >= starts_.size()) return std::nullopt;
  return starts_[*found];
}

Expected<const JsonValue*> JsonDocument::FirstValue() const {
  if (empty_) return Unexpected("EOF");
  if (!first_error_.empty()) return Unexpected(first_error_);
  return static_cast<const JsonValue*>(&doc_);
}

Expected<const JsonValue*> JsonDocument::WholeValue() const {
  if (empty_) return Unexpected("unexpected end of JSON input");
  if (!first_error_.empty()) {
    return Unexpected(first_error_ == "unexpected EOF" ? std::string("unexpected end of JSON input")
                                                       : first_error_);
  }
  if (!trailing_error_.empty()) return Unexpected(trailing_error_);
  return static_cast<const JsonValue*>(&doc_);
}

}  // namespace loom
