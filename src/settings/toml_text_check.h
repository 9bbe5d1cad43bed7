#pragma once

// toml++ 3.3 meets undefined behaviour (a __builtin_unreachable in its
// white-space test) when it tests a character beyond ASCII for white space:
// anywhere outside a string or a comment, and in a multi-line basic string
// right after a backslash or after the white space that follows a line-ending
// backslash. TOML allows such characters only in strings and comments, and
// the string case is rare, so this check refuses the text in each of these
// places before the library sees it.

#include <string_view>

#include "util/expected.h"

namespace loom {

/// Fails with "toml: line N: non-ASCII character "c" outside a string or
/// comment" (or "... after a backslash") at the first byte of 0x80 or above
/// that the library would test for white space. A byte order mark opening
/// the text is allowed.
Expected<void> CheckTomlText(std::string_view text);

}  // namespace loom
