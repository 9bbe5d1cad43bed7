#pragma once

// Re-indenting JSON text without decoding it: the tokens are copied byte for
// byte, so member order, duplicate members, number notation and string
// escapes come out exactly as they went in. Only the white space between
// tokens changes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// The most bytes one re-indented document may take. Indentation grows with
/// the square of the nesting depth: a 20 KB document of nested arrays would
/// otherwise become 200 MB.
inline constexpr size_t kMaxReindentedSize = size_t{64} * 1024 * 1024;

/// Receives output piece by piece; its error stops the writer that feeds it.
using TextSink = std::function<Expected<void>(std::string_view)>;

/// The size in bytes of `json` re-indented with `indent`, as ReindentTo would
/// write it; fails as ReindentTo does on text that is not one JSON value.
Expected<size_t> ReindentedSize(std::string_view json, std::string_view indent);

/// Writes `json`, which must hold exactly one JSON value, to `sink` with each
/// member and element on a line of its own, `indent` repeated once per
/// nesting level, and one space after each colon; empty objects and arrays
/// stay {} and []. White space around the value is dropped and no line feed
/// is added. Fails with the position of the first syntax error, for nesting
/// deeper than kMaxJsonDepth, or when the output would take more than
/// `max_output` bytes, in all three cases before `sink` receives anything.
/// An error of `sink` ends the writing and is returned. Walks the text
/// iteratively, so deep nesting cannot exhaust the stack.
Expected<void> ReindentTo(std::string_view json, std::string_view indent, size_t max_output,
                          const TextSink& sink);

/// ReindentTo into a string.
Expected<std::string> Reindent(std::string_view json, std::string_view indent = "  ",
                               size_t max_output = kMaxReindentedSize);

}  // namespace loom
