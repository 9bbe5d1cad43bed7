#pragma once

#include <string_view>

namespace loom {

/// Terminal columns taken by one code point: 2 for East Asian wide and
/// fullwidth characters, 0 for combining marks, zero-width and control
/// characters, 1 for everything else (ambiguous-width characters included).
int CodePointWidth(char32_t code_point);

/// Terminal columns taken by UTF-8 text; each byte that does not begin a valid
/// UTF-8 sequence counts as one column.
int DisplayWidth(std::string_view text);

}  // namespace loom
