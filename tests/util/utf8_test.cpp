/*
 * Pins down which byte sequences are accepted as UTF-8 and which code points count as controls,
 * with many of the values chosen at the edges of the allowed ranges.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace loom {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAndRefusesTheRest) {
  // The length is the number of bytes the first character takes, or 0 for a refusal: C3 A9
  // followed by x gives 2 and U+00E9, and the x is not counted.
  const struct {
    std::string text;
    size_t length;
    char32_t code_point;
  } cases[] = {
      {"a", 1, U'a'},
      {std::string(1, '\0'), 1, 0},
      {"\xC3\xA9x", 2, 0xE9},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\x80", 0, 0},              // a continuation byte first
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong
      {"\xED\xB2\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xE2\x82", 0, 0},          // cut short
      {"\xC3(", 0, 0},             // not continued
  };
  for (const auto& c : cases) {
    char32_t code_point = 0;
    EXPECT_EQ(DecodeUtf8(c.text, code_point), c.length) << c.text;
    // After a refusal only the zero length is checked, so the test leaves open what code_point
    // then holds.
    if (c.length > 0) {
      EXPECT_EQ(static_cast<uint32_t>(code_point), static_cast<uint32_t>(c.code_point)) << c.text;
    }
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(IsValidUtf8("caf\xC3"));
  EXPECT_FALSE(IsValidUtf8("a\xED\xB2\x80z"));
}

TEST(Utf8, ControlsAreC0DelAndC1) {
  for (uint32_t c : {0x00, 0x07, 0x0A, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F}) {
    EXPECT_TRUE(IsControlCodePoint(c)) << c;
  }
  // 0x20, 0x7E and 0xA0 lie directly outside the control ranges 0x00 to 0x1F and 0x7F to 0x9F.
  for (uint32_t c : {0x20, 0x7E, 0xA0, 0xE9, 0x2028, 0x1F600}) EXPECT_FALSE(IsControlCodePoint(c)) << c;
}

}  // namespace
}  // namespace loom
