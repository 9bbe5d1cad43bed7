#include "cmd/report_junit.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

// Paths and messages may hold any bytes; the report must stay XML that
// parses.
TEST(XmlEscape, KeepsTheReportWellFormed) {
  struct Case {
    std::string_view text;
    const char* escaped;
  } cases[] = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {std::string_view("nul\0esc\x1b", 8), "nul\\u0000esc\\u001b"},
      {"bad\xFFutf8", "bad\xEF\xBF\xBDutf8"},
      {"\xEF\xBF\xBE", "\\ufffe"},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlEscape(c.text), c.escaped);
}

}  // namespace
}  // namespace loom
