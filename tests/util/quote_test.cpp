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
      // Characters that show as nothing, or as a space, beside ordinary text.
      {"keep\xE2\x80\x8B", R"("keep\u200b")"},
      {"\xC2\xA0keep\xEF\xBB\xBF", R"("\u00a0keep\ufeff")"},
      {"a\xE2\x80\xAE"
       "b",
       R"("a\u202eb")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteText(c.text), c.quoted) << c.quoted;
  EXPECT_EQ(BackquoteList({"ok", "\xC2\x9B"}), "[`ok` \"\\u009b\"]");
}

// An ID that could be taken for another is quoted; any other stays as it is.
TEST(DisplayId, QuotesOnlyWhatCouldBeTakenForAnotherId) {
  const struct {
    std::string id;
    std::string shown;
  } cases[] = {
      {"keep", "keep"},
      {"my conn", "my conn"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\"b", "a\"b"},
      {"keep ", R"("keep ")"},
      {" keep", R"(" keep")"},
      {"", R"("")"},
      {"\"keep \"", R"("\"keep \"")"},
      {"keep\xE2\x80\x8B", R"("keep\u200b")"},
      {"keep\xC2\xA0", R"("keep\u00a0")"},
      {"\xE2\x80\x8B\x1b\\\xff", R"("\u200b\u001b\\\xff")"},
      // Controls and stray bytes are spelled out as any outside text is.
      {"ke\tep", R"(ke\u0009ep)"},
      {"keep\xC2\x85", R"(keep\u0085)"},
      {"keep\xff", R"(keep\xff)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayId(c.id), c.shown) << c.shown;
}

}  // namespace
}  // namespace loom
