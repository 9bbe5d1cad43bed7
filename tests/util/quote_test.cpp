#include "util/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

TEST(QuoteText, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"card-a", R"("card-a")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\r\n\t\a", R"("\r\n\t\a")"},
      {"\x1b[2J\x7f", R"("\x1b[2J\x7f")"},
      // C1 controls are valid UTF-8, but some terminals act on them too.
      {"\xC2\x9B"
       "2J\xC2\x85",
       R"("\u009b2J\u0085")"},
      {"\xff\xC3", R"("\xff\xc3")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteText(c.text), c.quoted) << c.quoted;
  EXPECT_EQ(BackquoteList({"ok", "\xC2\x9B"}), "[`ok` \"\\u009b\"]");
}

}  // namespace
}  // namespace loom
