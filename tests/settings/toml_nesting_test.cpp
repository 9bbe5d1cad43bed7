#include "settings/toml_nesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "util/quote.h"

namespace loom {
namespace {

struct Case {
  const char* text;
  size_t limit;
  std::optional<size_t> want;  // the line that passes the limit
};

// Names each case in test listings by its text and limit.
void PrintTo(const Case& c, std::ostream* os) { *os << QuoteText(c.text) << " limit " << c.limit; }

class TomlNestingTest : public testing::TestWithParam<Case> {};

TEST_P(TomlNestingTest, FindsTheFirstLinePastTheLimit) {
  EXPECT_EQ(FindTomlNestingPast(GetParam().text, GetParam().limit), GetParam().want) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TomlNestingTest,
    testing::Values(
        // Dotted keys and headers.
        Case{"a.b.c = 1", 3, std::nullopt}, Case{"a . b . c . d = 1", 3, 1}, Case{"x = 1\na.b.c.d", 3, 2},
        Case{"[a.b]\nc = 1", 3, std::nullopt}, Case{"[a.b]\nc.d = 1", 3, 2}, Case{"[a.b.c.d]", 3, 1},
        Case{"[[a.b]]\nc = 1", 3, 2}, Case{"[a.b.c]\n[d]\ne.f = 1", 3, std::nullopt},
        // Inline tables and arrays.
        Case{"x = {a = {b = 1}}", 3, std::nullopt}, Case{"x = {a = {b = 1}}", 2, 1},
        Case{"x = [[[1]]]", 3, 1}, Case{"x = [{a.b = 1}]", 3, 1},
        Case{"x = [{a = 1}, {b = 1}]", 3, std::nullopt}, Case{"x = {}\ny.z = 1", 1, 2},
        Case{"x = [\n  1, # c.d.e\n  [2],\n]", 2, 3}, Case{"x = [\n  1,\n]\ny = 2", 2, std::nullopt},
        // Strings, comments and numbers hold dots and brackets of no meaning.
        Case{"'a.b.c.d' = 1", 1, std::nullopt}, Case{"\"a\\\".b.c.d\" = 1", 1, std::nullopt},
        Case{"x = 'a.b.[c]'\ny.z = 1", 1, 2}, Case{"x = \"\"\"\n[[.\n.\"\"\"\ny.z = 1", 1, 4},
        Case{"x = '''a'''''\ny.z = 1", 1, 2}, Case{"x = \"\"\"a\\\n b\"\"\"\ny.z = 1", 1, 3},
        Case{"# a.b.c.d\nx = 1.5e3\nt = 1979-05-27T07:32:00.999", 1, std::nullopt},
        Case{"[\"a.b.c\"]\nx = 1", 2, std::nullopt}));

}  // namespace
}  // namespace loom
