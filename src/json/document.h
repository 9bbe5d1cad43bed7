#pragma once

// A parsed JSON text. One parse serves both ways loom reads documents: the
// streaming read that takes only the first JSON value of the input, and the
// whole-input read that also demands nothing but white space after it.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// The DOM value type used throughout the JSON engine.
using JsonValue = rapidjson::Value;

/// Nesting deeper than this is refused, so that no walk over a value can
/// exhaust the stack.
inline constexpr int kMaxJsonDepth = 10000;

/// The first JSON value of a text, plus what followed it.
class JsonDocument {
 public:
  /// Parses the first value of `text` (which must outlive the document).
  explicit JsonDocument(std::string_view text);
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  /// The first value, for the streaming read: "EOF" for empty input, the
  /// syntax error of a malformed first value, or the value itself.
  Expected<const JsonValue*> FirstValue() const;
  /// The value for the whole-input read: also fails when anything but white
  /// space follows the first value.
  Expected<const JsonValue*> WholeValue() const;

 private:
  std::string_view text_;
  rapidjson::Document doc_;
  // Set when the first value could not be read.
  std::string first_error_;
  // Set when the first value was read but the input holds more than white space after it.
  std::string trailing_error_;
  bool empty_ = false;
};

/// True when the document reader accepts `token`, a number token of valid
/// JSON syntax: it refuses some numbers beyond a double's range (such as
/// "1e400", and "0e400" too) by its own rules, which other scanners follow
/// through this check.
bool ReaderAcceptsNumber(std::string_view token);

/// Describes the byte `offset` of `text` as "line L, column C".
std::string DescribePosition(std::string_view text, size_t offset);

}  // namespace loom
