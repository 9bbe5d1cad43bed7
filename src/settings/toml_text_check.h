#pragma once

// toml++ 3.3 meets undefined behaviour (a __builtin_unreachable in its
// white-space test, or a failed assertion in its key reader) when a character
// beyond ASCII stands where white space, a key or a value may begin, that is
// anywhere outside a string or a comment. TOML allows such characters only in
// strings and comments, so the text is wrong anyway; this check finds the
// character first, so that the library never sees it.

#include <string_view>

#include "util/expected.h"

namespace loom {

/// Fails with "toml: line N: non-ASCII character "c" outside a string or
/// comment" at the first byte of 0x80 or above that TOML text holds outside
/// its strings and comments (a byte order mark opening the text excepted).
Expected<void> CheckTomlText(std::string_view text);

}  // namespace loom
