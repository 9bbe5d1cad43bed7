#include "util/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

TEST(VisibleText, SpellsOutControlsAndStrayBytesOnly) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      // Ordinary text, backslashes and quotes included, is left as it is.
      {"", ""},
      {"card-a \"main\" C:\\x", "card-a \"main\" C:\\x"},
      {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
      // C0 controls, line feed and tab among them, DEL and C1 controls.
      {"\x1b]0;owned\x07", "\\u001b]0;owned\\u0007"},
      {"a\rb\nc\td", "a\\u000db\\u000ac\\u0009d"},
      {std::string("nul\0", 4), "nul\\u0000"},
      {"del\x7f", "del\\u007f"},
      {"csi\xC2\x9B"
       "2J",
       "csi\\u009b2J"},
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
      // Bytes that are not UTF-8: stray, cut short, overlong, a surrogate.
      {"\xff", "\\xff"},
      {"\xE2\x82", "\\xe2\\x82"},
      {"\xC0\xAF", "\\xc0\\xaf"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleText(c.text), c.shown) << c.shown;
}

// Lines are built in a buffer kept from one to the next: the text goes after what it holds.
TEST(AppendVisibleText, AppendsToWhatIsThere) {
  std::string line = "\tOK\t";
  AppendVisibleText(line,
                    "a\x1b"
                    "b\xff");
  EXPECT_EQ(line, "\tOK\ta\\u001bb\\xff");
}

TEST(ShowsAsIs, TellsWhetherVisibleTextWouldChangeTheText) {
  EXPECT_TRUE(ShowsAsIs(""));
  EXPECT_TRUE(ShowsAsIs("my conn \xC3\xA9"));
  EXPECT_FALSE(ShowsAsIs("a\tb"));
  EXPECT_FALSE(ShowsAsIs("a\x7f"));
  EXPECT_FALSE(
      ShowsAsIs("a\xC2\x9B"
                "2J"));
  EXPECT_FALSE(ShowsAsIs("a\xff"));
}

TEST(VisibleLines, KeepsLineFeedsOnly) {
  EXPECT_EQ(VisibleLines("first\nsecond\r\n\x1b[2J\n"), "first\nsecond\\u000d\n\\u001b[2J\n");
}

}  // namespace
}  // namespace loom
