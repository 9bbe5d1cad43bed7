#pragma once

// Reading UTF-8 one code point at a time. Text from files, flags and the
// platform may hold any bytes; every reader that must tell valid text from
// stray bytes decodes it here, so that all of them agree on what is valid.

#include <string_view>

namespace loom {

/// The length in bytes of the well-formed sequence at the start of `text`,
/// which must not be empty, or 0 when the first byte does not begin one
/// (overlong forms, surrogates, values past U+10FFFF and sequences cut short
/// included). ASCII is length 1. Inline, because the JSON writer asks it of
/// every byte beyond ASCII and needs no code point.
inline size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  auto continues = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  // The range of the second byte rules out overlong forms (after 0xE0 and
  // 0xF0), surrogates (after 0xED) and values past U+10FFFF (after 0xF4).
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continues(1) || !continues(2)) return 0;
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continues(1) || !continues(2) || !continues(3)) return 0;
    if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

/// Decodes the sequence at the start of `text`, which must not be empty: its
/// length as Utf8SequenceLength gives it, with `code_point` set when it is not 0.
size_t DecodeUtf8(std::string_view text, char32_t& code_point);

/// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// True for the C0 controls, DEL and the C1 controls (U+0080 to U+009F):
/// code points that a terminal acts on instead of showing.
bool IsControlCodePoint(char32_t code_point);

/// True for code points that show as nothing, or as a space: spaces other
/// than U+0020, zero-width and joining characters, direction marks and
/// overrides, invisible operators, fillers, variation selectors and tags.
/// Beside ordinary text they make two different names look alike.
bool IsHidingCodePoint(char32_t code_point);

}  // namespace loom
