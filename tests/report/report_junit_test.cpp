#include "report/report_junit.h"

#include <gtest/gtest.h>

#include <sstream>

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
      {"del\x7f", "del\x7f"},
      {"\xEF\xBF\xBE", "\\ufffe"},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlEscape(c.text), c.escaped);
}

// A document that is not JSON is an error of its own type, placed as a
// finding is; the body is read as lines, so a line feed in a name is spelled
// out there.
TEST(JunitReportWriter, PlacesSyntaxErrorsAndKeepsBodyLinesWhole) {
  std::ostringstream out;
  JunitReportWriter writer(out);
  writer.Add(
      {"a\nb.json", FileOutcome::kError, {}, std::nullopt, std::nullopt, "broken", TextPosition{6, 9}});
  writer.Add({"c\rd.json", FileOutcome::kInvalid, {{"json", "bad", TextPosition{1, 2}}}});
  EXPECT_EQ(
      out.str(),
      "  <testsuite name=\"a\nb.json\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\">\n"
      "    <testcase name=\"a\nb.json\" classname=\"loom.validate\" file=\"a\nb.json\">\n"
      "      <error message=\"broken\" type=\"syntax\">a\\u000ab.json:6:9: broken</error>\n"
      "    </testcase>\n  </testsuite>\n"
      "  <testsuite name=\"c\rd.json\" tests=\"1\" failures=\"1\" errors=\"0\" skipped=\"0\">\n"
      "    <testcase name=\"c\rd.json\" classname=\"loom.validate\" file=\"c\rd.json\">\n"
      "      <failure message=\"1 problem\" type=\"validation\">c\\u000dd.json:1:2: json - bad\n</failure>\n"
      "    </testcase>\n  </testsuite>\n");
}

}  // namespace
}  // namespace loom
