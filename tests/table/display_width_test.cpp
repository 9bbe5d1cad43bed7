#include "table/display_width.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(DisplayWidthTest, CountsTerminalColumns) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9", 1},                  // precomposed e acute
      {"e\xCC\x81", 1},                 // e + combining acute accent
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},  // two CJK ideographs
      {"\xED\x95\x9C", 2},              // a Hangul syllable
      {"\xEF\xBC\xA1", 2},              // fullwidth Latin A
      {"\xEF\xBD\xB1", 1},              // halfwidth katakana
      {"\xF0\x9F\x98\x80", 2},          // an emoji
      {"a\xE2\x80\x8B"
       "b",
       2},                      // zero-width space
      {"\xFF", 1},              // not UTF-8 at all
      {"\xE6\x97", 2},          // a truncated sequence: one column per byte
      {"\xC0\xAF", 2},          // an overlong form
      {"\xED\xA0\x80", 3},      // an encoded surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.want) << c.text;
}

TEST(DisplayWidthTest, RangeEdges) {
  EXPECT_EQ(CodePointWidth(U'\t'), 0);
  EXPECT_EQ(CodePointWidth(0x10FF), 1);
  EXPECT_EQ(CodePointWidth(0x1100), 2);  // first Hangul leading consonant
  EXPECT_EQ(CodePointWidth(0x1160), 0);  // conjoining vowel
  EXPECT_EQ(CodePointWidth(0x303F), 1);  // half fill space, narrow among wide neighbours
  EXPECT_EQ(CodePointWidth(0x3000), 2);  // ideographic space
  EXPECT_EQ(CodePointWidth(0xFF60), 2);
  EXPECT_EQ(CodePointWidth(0xFF61), 1);
  EXPECT_EQ(CodePointWidth(0x2FFFD), 2);
  EXPECT_EQ(CodePointWidth(0xE0100), 0);  // variation selector
}

}  // namespace
}  // namespace loom
