/*
 * Flattens a JSON document into dotted keys without building a tree. RapidJSON's reader sends
 * events to FlatHandler, which tracks the open objects and arrays in frames_ and the joined names
 * in prefix_, and puts kept values into the collector. A handler method that returns false stops
 * the reader; ParseJsonSettings then tells that case from a syntax error by its code. The keys are
 * taken after a parse that succeeded and found an object at the root.
 */
#include "settings/json_settings.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"
#include "util/error_text.h"

namespace loom {
namespace {

// Flattens the parser's events straight into keys. The parser descends into
// an object or array only after StartObject or StartArray agrees, so refusing
// there bounds its recursion as well as ours.
class FlatHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlatHandler> {
 public:
  bool Null() { return true; }
  bool Bool(bool value) { return Put(value ? "true" : "false"); }
  bool Int(int value) { return Put(std::to_string(value)); }
  bool Uint(unsigned value) { return Put(std::to_string(value)); }
  bool Int64(int64_t value) { return Put(std::to_string(value)); }
  bool Uint64(uint64_t value) { return Put(std::to_string(value)); }
  bool Double(double value) { return Put(SettingsFloatText(value)); }
  bool String(const char* text, rapidjson::SizeType size, bool) { return Put(std::string(text, size)); }
  bool Key(const char* text, rapidjson::SizeType size, bool) {
    // Names inside arrays are ignored, as the values there are never put.
    if (Keeping()) key_ = FoldSettingsKey(std::string_view(text, size));
    return true;
  }
  bool StartObject() { return Open(false); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(true); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  /// True when the document is an object.
  bool root_is_object() const { return root_is_object_; }
  /// Why the handler stopped the parser.
  const std::string& reason() const { return reason_; }
  /// The keys read.
  SettingsMap Take() && { return std::move(out_).Take(); }

 private:
  // The saved size lets Close cut prefix_ back without knowing the name that was added.
  struct Frame {
    bool array;
    size_t prefix_size;  // prefix_ while this object or array is open
  };

  // Only members of objects outside every array are settings.
  bool Keeping() const { return !frames_.empty() && arrays_ == 0; }

  // A value outside the kept objects is accepted and dropped, so the reader goes on to check the
  // rest of the document.
  bool Put(std::string value) {
    if (!Keeping()) return true;
    auto put = out_.Put(prefix_ + key_, std::move(value));
    if (!put) return Stop(put.error().message);
    return true;
  }

  // For {"a":{"b":1},"c":2} the root saves size 0, and the object under "a" makes prefix_ "a." and
  // saves 2, so "b" is put as "a.b". Closing it returns prefix_ to 0, and "c" is put plain. Arrays
  // add no name, and neither do objects inside them.
  bool Open(bool array) {
    if (frames_.size() >= kSettingsMaxDepth) return Stop(SettingsDepthReason());
    if (frames_.empty()) {
      root_is_object_ = !array;
    } else if (!array && Keeping()) {
      prefix_ += key_;
      prefix_ += '.';
    }
    frames_.push_back({array, prefix_.size()});
    if (array) ++arrays_;
    return true;
  }

  bool Close() {
    if (frames_.back().array) --arrays_;
    frames_.pop_back();
    // Restores the prefix of the enclosing level, which is now the top frame.
    prefix_.resize(frames_.empty() ? 0 : frames_.back().prefix_size);
    return true;
  }

  // The false must be passed on to the reader, which then reports kParseErrorTermination; the
  // reason waits in reason_ for the error message.
  bool Stop(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

  std::vector<Frame> frames_;
  size_t arrays_ = 0;
  std::string prefix_;
  std::string key_;
  bool root_is_object_ = false;
  std::string reason_;
  SettingsCollector out_;
};

}  // namespace

Expected<SettingsMap> ParseJsonSettings(std::string_view text) {
  rapidjson::MemoryStream bytes(text.data(), text.size());
  // The encoded stream reads past a UTF-8 byte order mark at the start.
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
  rapidjson::Reader reader;
  FlatHandler handler;
  rapidjson::ParseResult result = reader.Parse(stream, handler);
  if (result.IsError()) {
    size_t offset = std::min(result.Offset(), text.size());
    long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    std::string reason = result.Code() == rapidjson::kParseErrorTermination
                             ? handler.reason()
                             : MessageAsClause(rapidjson::GetParseError_En(result.Code()));
    return Unexpected(SettingsLineError("json", static_cast<size_t>(line), reason));
  }
  // A bare value or an array is valid JSON and parses without error, so the root is checked
  // separately.
  if (!handler.root_is_object())
    return Unexpected("json: line 1: settings must be an object of keys and values");
  return std::move(handler).Take();
}

}  // namespace loom
