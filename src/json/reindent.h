#pragma once

// Re-indenting JSON text without decoding it: the tokens are copied byte for
// byte, so member order, duplicate members, number notation and string
// escapes come out exactly as they went in. Only the white space between
// tokens changes.

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// Writes `json`, which must hold exactly one JSON value, with each member
/// and element on a line of its own, `indent` repeated once per nesting
/// level, and one space after each colon; empty objects and arrays stay {}
/// and []. White space around the value is dropped and no line feed is
/// added. Fails with the position of the first syntax error, or for nesting
/// deeper than kMaxJsonDepth; invalid input costs no output. Walks the text
/// iteratively, so deep nesting cannot exhaust the stack.
Expected<std::string> Reindent(std::string_view json, std::string_view indent = "  ");

}  // namespace loom
