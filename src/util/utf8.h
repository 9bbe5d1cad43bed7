#pragma once

// Reading UTF-8 one code point at a time. Text from files, flags and the
// platform may hold any bytes; every reader that must tell valid text from
// stray bytes decodes it here, so that all of them agree on what is valid.

#include <string_view>

namespace loom {

/// Decodes the sequence at the start of `text`, which must not be empty: its
/// length in bytes with `code_point` set, or 0 when the first byte does not
/// begin a well-formed sequence (overlong forms, surrogates, values past
/// U+10FFFF and sequences cut short included). ASCII decodes as length 1.
size_t DecodeUtf8(std::string_view text, char32_t& code_point);

/// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// True for the C0 controls, DEL and the C1 controls (U+0080 to U+009F):
/// code points that a terminal acts on instead of showing.
bool IsControlCodePoint(char32_t code_point);

}  // namespace loom
