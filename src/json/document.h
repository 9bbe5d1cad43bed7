#pragma once

// A parsed JSON text. One parse serves both ways loom reads documents: the
// streaming read that takes only the first JSON value of the input, and the
// whole-input read that also demands nothing but white space after it.

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_arena.h"
#include "util/expected.h"

namespace loom {

/// The DOM value type used throughout the JSON engine.
using JsonValue = rapidjson::Value;

/// What a document is parsed into: its values and the stack they are built
/// on are taken from one pool, so that a parse in an arena allocates nothing
/// of its own.
using JsonDom = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>,
                                           rapidjson::MemoryPoolAllocator<>>;

/// Nesting deeper than this is refused, so that no walk over a value can
/// exhaust the stack.
inline constexpr int kMaxJsonDepth = 10000;

/// Whether a parse notes where each value and key begins, for reports that
/// point into the text. Noting costs a little on every value, so only readers
/// that report positions ask for it.
enum class JsonPositions { kNone, kRecord };

/// The first JSON value of a text, plus what followed it.
class JsonDocument {
 public:
  /// Parses the first value of `text` (which must outlive the document),
  /// with the memory of `arena` when given (the arena's previous document
  /// must be gone, and the arena must outlive this one).
  explicit JsonDocument(std::string_view text, JsonPositions positions = JsonPositions::kNone,
                        JsonArena* arena = nullptr);
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  /// The first value, for the streaming read: "EOF" for empty input, the
  /// syntax error of a malformed first value, or the value itself.
  Expected<const JsonValue*> FirstValue() const;
  /// The value for the whole-input read: also fails when anything but white
  /// space follows the first value.
  Expected<const JsonValue*> WholeValue() const;

  /// The byte offset at which `value`, a value of this document, begins; with
  /// `at_key`, where the key of the member holding it begins (the value's own
  /// start for the root and list elements). None when the parse recorded no
  /// positions or `value` is not part of the document.
  std::optional<size_t> OffsetOf(const JsonValue& value, bool at_key) const;

  /// Where the whole-input read fails on the text itself: the byte offset of
  /// a syntax error, of the first thing after the first value, or the end of
  /// a text that ends too soon or holds only white space. None when the text
  /// is one well-formed JSON value.
  std::optional<size_t> SyntaxErrorOffset() const { return error_offset_; }

  /// The text the document was parsed from.
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
  // The copy of the text parsed in place, which the values' strings point
  // into, when no arena lends its own.
  std::string own_copy_;
  // The pool of a document parsed without an arena; it allocates nothing
  // until it is first used.
  rapidjson::MemoryPoolAllocator<> own_pool_;
  rapidjson::MemoryPoolAllocator<>* pool_;
  JsonDom doc_;
  // With JsonPositions::kRecord: where each value and key begins, in document order.
  std::vector<size_t> starts_;
  // Set when the first value could not be read.
  std::string first_error_;
  // Set when the first value was read but the input holds more than white space after it.
  std::string trailing_error_;
  std::optional<size_t> error_offset_;
  bool empty_ = false;
};

/// True when the document reader accepts `token`, a number token of valid
/// JSON syntax: it refuses some numbers beyond a double's range (such as
/// "1e400", and "0e400" too) by its own rules, which other scanners follow
/// through this check.
bool ReaderAcceptsNumber(std::string_view token);

/// Describes the byte `offset` of `text` as "line L, column C".
std::string DescribePosition(std::string_view text, size_t offset);

/// A place in a text as editors count it: lines from 1, columns from 1 in
/// Unicode code points.
struct TextPosition {
  /// The line, counting line feeds.
  size_t line = 1;
  /// The column, in code points since the line began.
  size_t column = 1;
};

/// The line and code-point column of byte `offset` of `text`.
TextPosition PositionAt(std::string_view text, size_t offset);

}  // namespace loom
