/*
 * Builds JSON text by appending to one string, working out commas, line breaks and indentation
 * from a stack of counts, one per open container. Values and keys first go through BeforeValue,
 * which writes what separates them from the item before. Callers keep the order: a Key before each
 * member's value, and an end call for each begin call.
 */
#include "json/writer.h"

#include <charconv>

#include "util/utf8.h"

namespace loom {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  // Goes from the highest four bits to the lowest, so 0x1F gives 001f; `code` must fit in 16 bits.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view s, JsonEscapes escapes) {
  const bool display = escapes == JsonEscapes::kDisplay;
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = Utf8SequenceLength(s.substr(i));
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        // Skipping a single byte keeps a valid character that follows the bad one.
        ++i;
        continue;
      }
      // U+2028 and U+2029 end lines in some script engines, so they are escaped.
      if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
          (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
        // The last byte is A8 or A9, and its lowest bit picks U+2028 or U+2029.
        AppendUnicodeEscape(out, 0x2028 + (static_cast<unsigned char>(s[i + 2]) & 1));
      } else if (display && n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
        // After C2 the second byte equals the code point: C2 85 is U+0085.
        AppendUnicodeEscape(out, static_cast<unsigned char>(s[i + 1]));
      } else {
        out.append(s.substr(i, n));
      }
      i += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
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
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      // Markup characters are escaped so that documents can be embedded in HTML safely.
      case '<':
      case '>':
      case '&':
        AppendUnicodeEscape(out, c);
        break;
      default:
        if (c < 0x20 || (display && c == 0x7F)) {
          AppendUnicodeEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void JsonWriter::NewLine(size_t depth) {
  out_ += '\n';
  for (size_t i = 0; i < depth; ++i) out_ += indent_;
}

void JsonWriter::BeforeValue() {
  // Key has already counted this member and written its comma, so the value just follows the
  // colon.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;
  // Tests the count before raising it, so the first item gets no comma and the second does.
  if (counts_.back()++ > 0) out_ += ',';
  if (!indent_.empty()) NewLine(counts_.size());
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  counts_.push_back(0);
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  counts_.push_back(0);
}

void JsonWriter::Close(char bracket) {
  size_t count = counts_.back();
  // Popped before NewLine, so that the bracket lines up with the container's parent level; an
  // empty container stays on one line.
  counts_.pop_back();
  if (count > 0 && !indent_.empty()) NewLine(counts_.size());
  out_ += bracket;
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendJsonString(out_, key, escapes_);
  out_ += indent_.empty() ? ":" : ": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view s) {
  BeforeValue();
  AppendJsonString(out_, s, escapes_);
}

void JsonWriter::Int(int64_t n) {
  BeforeValue();
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, end);
}

void JsonWriter::Bool(bool b) {
  BeforeValue();
  out_ += b ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::RawValue(std::string_view token) {
  BeforeValue();
  // Goes out unescaped, so the token must already be valid JSON.
  out_.append(token);
}

}  // namespace loom
