#include "json/document.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>

#include "util/error_text.h"

namespace loom {
namespace {

constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseIterativeFlag;

// Forwards parse events to the document while counting the nesting depth.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(rapidjson::Document& doc) : doc_(doc) {}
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
  rapidjson::Document& doc_;
  int depth_ = 0;
  bool too_deep_ = false;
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

JsonDocument::JsonDocument(std::string_view text) : text_(text) {
  if (OnlyWhiteSpace(text)) {
    empty_ = true;
    return;
  }
  rapidjson::MemoryStream ms(text.data(), text.size());
  rapidjson::Reader reader;
  DepthLimitedHandler handler(doc_);
  size_t end = 0;
  auto generate = [&](rapidjson::Document&) {
    rapidjson::ParseResult ok = reader.Parse<kParseFlags>(ms, handler);
    end = ms.Tell();
    return static_cast<bool>(ok);
  };
  doc_.Populate(generate);
  if (reader.HasParseError()) {
    size_t offset = reader.GetErrorOffset();
    if (handler.too_deep()) {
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
  }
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
