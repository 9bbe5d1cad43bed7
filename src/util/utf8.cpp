/*
 * Decodes and classifies code points, leaving every question of well-formedness to
 * Utf8SequenceLength, so that DecodeUtf8 and IsValidUtf8 accept exactly the same bytes.
 */
#include "util/utf8.h"

namespace loom {

size_t DecodeUtf8(std::string_view text, char32_t& code_point) {
  const size_t length = Utf8SequenceLength(text);
  if (length == 0) return 0;
  // The lead byte keeps 7, 5, 4 or 3 bits of the value; each further byte 6.
  char32_t value = static_cast<unsigned char>(text[0]) & (length == 1 ? 0x7F : 0x7F >> length);
  // For the bytes C3 A9 the lead leaves 3 (C3 & 1F), and the one pass gives 3 << 6 | 0x29 = 0xE9.
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  code_point = value;
  return length;
}

// Empty text is valid, and the emptiness test also meets Utf8SequenceLength's need for at least
// one byte.
bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool IsControlCodePoint(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

bool IsHidingCodePoint(char32_t c) {
  return c == 0xA0 || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x1680 ||
         c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

}  // namespace loom
