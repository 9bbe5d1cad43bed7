#pragma once

// The writer of loom's documents: compact or indented, with the escapes of
// the written form ("<", ">", "&", U+2028 and U+2029 as \u sequences) and no
// final newline. No JSON library writes exactly this, so it is our own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

/// Which characters a JSON string spells as \u escapes beyond the written
/// form's own.
enum class JsonEscapes {
  /// A document as loom writes it: text stays as it was given.
  kDocument,
  /// Output for a terminal or a log (reports, listings): also DEL and the C1
  /// controls U+0080 to U+009F, which some terminals act on, so that text
  /// from documents or the platform cannot steer what shows them. A JSON
  /// reader gets the same strings back.
  kDisplay,
};

/// Builds JSON text token by token.
class JsonWriter {
 public:
  /// `indent` is the unit of one nesting level; empty means compact output.
  explicit JsonWriter(std::string indent = "", JsonEscapes escapes = JsonEscapes::kDocument)
      : indent_(std::move(indent)), escapes_(escapes) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  /// Writes an object member's key; the value follows.
  void Key(std::string_view key);
  void String(std::string_view s);
  void Int(int64_t n);
  void Bool(bool b);
  void Null();
  /// Writes an already formatted number or other raw token as a value.
  void RawValue(std::string_view token);

  /// The text written so far.
  const std::string& str() const { return out_; }
  /// Hands over the text written so far; writing may go on after it, so that
  /// a long document can be streamed piece by piece.
  std::string Take() {
    std::string taken;
    taken.swap(out_);
    return taken;
  }

 private:
  void BeforeValue();
  void Close(char bracket);
  void NewLine(size_t depth);

  std::string indent_;
  JsonEscapes escapes_;
  std::string out_;
  // One entry per open container: how many members or elements it has so far.
  std::vector<size_t> counts_;
  bool after_key_ = false;
};

/// Appends `s` to `out` as a JSON string with loom's escapes, and those of
/// `escapes`. Invalid UTF-8 bytes become U+FFFD.
void AppendJsonString(std::string& out, std::string_view s, JsonEscapes escapes = JsonEscapes::kDocument);

}  // namespace loom
