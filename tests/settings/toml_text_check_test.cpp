#include "settings/toml_text_check.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/toml_settings.h"

namespace loom {
namespace {

// Text beyond ASCII where TOML allows it: in every kind of string, in
// comments, after a byte order mark, and after strings whose ends are easy
// to misread (escaped quotes, extra quotes before a closing delimiter).
TEST(CheckTomlTextTest, AcceptsTextBeyondAsciiInStringsAndComments) {
  const char* const texts[] = {
      "a = \"caf\xC3\xA9\"\n",
      "a = 'caf\xC3\xA9'\n",
      "a = \"\"\"\ncaf\xC3\xA9\n\xE2\x82\xAC\"\"\"\n",
      "a = '''\ncaf\xC3\xA9'''\n",
      "# caf\xC3\xA9\na = 1 # \xE2\x82\xAC\n",
      "\"caf\xC3\xA9\" = 1\n",
      "\xEF\xBB\xBF"
      "a = 1\n",
      "a = \"q\\\"\xC3\xA9\"\n",
      "a = \"\"\"x\\\"\"\"\xC3\xA9\"\"\"\n",
      "a = \"\"\"x\"\"\"\"\nb = \"\xC3\xA9\"\n",
      "a = '''x'''''\nb = '\xC3\xA9'\n",
      "a = [\n  \"\xC3\xA9\", # \xC3\xA9\n  '\xC3\xA9',\n  [\"\xC3\xA9\"],\n]\n",
      "t = { \"\xC3\xA9\" = \"\xC3\xA9\", b.'\xC3\xA9' = [1, \"\xC3\xA9\"] }\n",
      "[a.\"\xC3\xA9\"]\n[[b . '\xC3\xA9']]\nc = 1\n",
      "a = \"\"\"x\\\n  y\xC3\xA9 \\n\xC3\xA9\"\"\"\n",
  };
  for (const char* text : texts) {
    auto got = CheckTomlText(text);
    EXPECT_TRUE(got) << text << ": " << got.error().message;
  }
}

struct RefusedCase {
  const char* text;
  const char* want;
};

TEST(CheckTomlTextTest, RefusesTextBeyondAsciiOutsideStringsAndComments) {
  const RefusedCase cases[] = {
      {"\xC3\xA9 = 1\n", "toml: line 1: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      {"a = 1\nb = 2 \xC2\xA1\n",
       "toml: line 2: non-ASCII character \"\xC2\xA1\" outside a string or comment"},
      {"[\xE3\x80\x81]\n", "toml: line 1: non-ASCII character \"\xE3\x80\x81\" outside a string or comment"},
      {"a.\xEF\xBC\xA1 = 1\n",
       "toml: line 1: non-ASCII character \"\xEF\xBC\xA1\" outside a string or comment"},
      {"a = \"x\" \xFF\n", "toml: line 1: non-ASCII character \"\\xff\" outside a string or comment"},
      // A single-line string or comment ends with its line.
      {"a = \"open\n\xC3\xA9 = 1\n",
       "toml: line 2: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      {"# c\n\xC3\xA9\n", "toml: line 2: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      {"a = \"\"\"x\ny\"\"\" \xC3\xA9\n",
       "toml: line 2: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      // The parser reads a number, boolean or date up to the next terminator,
      // quotes included, so a quote inside one opens no string.
      {"a = 44-\"\xD0\xA3\"\n", "toml: line 1: non-ASCII character \"\xD0\xA3\" outside a string or comment"},
      {"a = 1.\"\xC3\xA9\"\n", "toml: line 1: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      {"a = [1,\n 2'\xC3\xA9']\n",
       "toml: line 2: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      {"a = {b = x\"\xC3\xA9\"}\n",
       "toml: line 1: non-ASCII character \"\xC3\xA9\" outside a string or comment"},
      // In a multi-line basic string the parser tests the byte after a
      // backslash, and the first byte after a line-ending backslash's white space.
      {"a = \"\"\"x\\\xC3\xA9\"\"\"\n", "toml: line 1: non-ASCII character \"\xC3\xA9\" after a backslash"},
      {"a = \"\"\"x\\\n  \xC3\xA9\"\"\"\n",
       "toml: line 2: non-ASCII character \"\xC3\xA9\" after a backslash"},
      {"a = \"\"\"x\\  \r\n\n\t\xC3\xA9\"\"\"\n",
       "toml: line 3: non-ASCII character \"\xC3\xA9\" after a backslash"},
  };
  for (const RefusedCase& c : cases) {
    auto got = CheckTomlText(c.text);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().message, c.want);
  }
}

// The settings reader runs the check before the library parses, which would
// otherwise reach undefined behaviour on each of these texts.
TEST(CheckTomlTextTest, GuardsTheTomlSettingsReader) {
  const char* const texts[] = {"\xC3\xA9 = 1\n", "a = 1 \xC3\xA9\n", "[\xC3\xA9]\n", "a.\xC3\xA9 = 1\n"};
  for (const char* text : texts) {
    auto got = ParseTomlSettings(text);
    ASSERT_FALSE(got) << text;
    EXPECT_EQ(got.error().message,
              "toml: line 1: non-ASCII character \"\xC3\xA9\" outside a string or comment");
  }
  auto fine = ParseTomlSettings("a = \"caf\xC3\xA9\" # \xC3\xA9\n");
  ASSERT_TRUE(fine) << fine.error().message;
  EXPECT_EQ(*fine, (SettingsMap{{"a", "caf\xC3\xA9"}}));
}

}  // namespace
}  // namespace loom
