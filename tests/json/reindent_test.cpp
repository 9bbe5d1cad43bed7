#include "json/reindent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/document.h"

namespace loom {
namespace {

struct ReindentCase {
  std::string input;
  std::string output;
};

TEST(Reindent, PutsEachMemberAndElementOnItsOwnLineKeepingEveryToken) {
  const ReindentCase cases[] = {
      // Member order is the text's, not sorted; one space after each colon.
      {R"({"kind":"Connector","metadata":{"name":"a","disabled":true},"b":[1,2]})",
       "{\n  \"kind\": \"Connector\",\n  \"metadata\": {\n    \"name\": \"a\",\n    \"disabled\": true\n  "
       "},\n"
       "  \"b\": [\n    1,\n    2\n  ]\n}"},
      // Empty containers stay on one line, also with white space inside.
      {R"({"a":{},"b":[ ],"c":[{ }, [] ]})",
       "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": [\n    {},\n    []\n  ]\n}"},
      {"[]", "[]"},
      {"{}", "{}"},
      // Escapes, structural characters and white space inside strings are kept as written.
      {R"({"s":"\u003c\/a\"b\\ {x:[1,2]}  \n","\u00e9":"é"})",
       "{\n  \"s\": \"\\u003c\\/a\\\"b\\\\ {x:[1,2]}  \\n\",\n  \"\\u00e9\": \"é\"\n}"},
      // Numbers keep their notation, even beyond what a double holds.
      {"[1.50,-0,1E+300,2e-3,10]", "[\n  1.50,\n  -0,\n  1E+300,\n  2e-3,\n  10\n]"},
      // Underflow to zero, and a large exponent that fraction digits bring back in range.
      {"[1e-400,0.0000e310]", "[\n  1e-400,\n  0.0000e310\n]"},
      // Duplicate members are both kept.
      {R"({"a":1,"a":2})", "{\n  \"a\": 1,\n  \"a\": 2\n}"},
      // Existing layout with tabs and CRLF is replaced; surrounding white space dropped.
      {"\r\n\t{ \"a\" :\r\n\t\t[ null , false ]\t}\n\n", "{\n  \"a\": [\n    null,\n    false\n  ]\n}"},
      {"  42 ", "42"},
      {"\"x\"", "\"x\""},
  };
  for (const ReindentCase& c : cases) {
    auto out = Reindent(c.input);
    ASSERT_TRUE(out) << c.input << ": " << out.error().message;
    EXPECT_EQ(*out, c.output) << c.input;
  }
}

TEST(Reindent, UsesTheGivenIndentUnit) {
  auto out = Reindent(R"({"a":[1]})", "\t");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "{\n\t\"a\": [\n\t\t1\n\t]\n}");
}

TEST(Reindent, IsIdempotentOnItsOwnOutput) {
  const std::string input = R"({"a":{"b":[1,{"c":"d"},[]]},"e":"f"})";
  auto once = Reindent(input);
  ASSERT_TRUE(once);
  auto twice = Reindent(*once);
  ASSERT_TRUE(twice);
  EXPECT_EQ(*twice, *once);
}

struct InvalidCase {
  std::string input;
  std::string error;
};

TEST(Reindent, RefusesTextThatIsNotOneJsonValue) {
  const InvalidCase cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {R"({"a":1)", "unexpected end of JSON input"},
      {R"({"a":"b)", "unexpected end of JSON input"},
      {"[tru", "unexpected end of JSON input"},
      {"[1.", "unexpected end of JSON input"},
      {"{\"a\":1}\n{}", "invalid JSON at line 2, column 1: unexpected text after the top-level value"},
      {R"({"a" 1})", "invalid JSON at line 1, column 6: missing a colon after a name of object member"},
      {R"({a:1})", "invalid JSON at line 1, column 2: missing a name for object member"},
      {R"({"a":1,})", "invalid JSON at line 1, column 8: missing a name for object member"},
      {R"({"a":1 "b":2})", "invalid JSON at line 1, column 8: missing a comma or '}' after an object member"},
      {"[1 2]", "invalid JSON at line 1, column 4: missing a comma or ']' after an array element"},
      {"[1,]", "invalid JSON at line 1, column 4: invalid value"},
      {"[1}", "invalid JSON at line 1, column 3: missing a comma or ']' after an array element"},
      {"[01]", "invalid JSON at line 1, column 3: missing a comma or ']' after an array element"},
      {"[-a]", "invalid JSON at line 1, column 3: invalid value"},
      {"[1.e5]", "invalid JSON at line 1, column 4: missing fraction digits in number"},
      {"[1e]", "invalid JSON at line 1, column 4: missing exponent digits in number"},
      {"[+1]", "invalid JSON at line 1, column 2: invalid value"},
      {"[nul]", "invalid JSON at line 1, column 2: invalid value"},
      {"[NaN]", "invalid JSON at line 1, column 2: invalid value"},
      {"// c\n{}", "invalid JSON at line 1, column 1: invalid value"},
      {R"(["\x"])", "invalid JSON at line 1, column 3: invalid escape character in string"},
      {R"(["\u12g4"])", "invalid JSON at line 1, column 7: incorrect hex digit after \\u escape in string"},
      {"[\"a\tb\"]", "invalid JSON at line 1, column 4: control character in string"},
      {"[\"\xC0\xAF\"]", "invalid JSON at line 1, column 3: invalid UTF-8 in string"},
      {"[\"\xED\xA0\x80\"]", "invalid JSON at line 1, column 3: invalid UTF-8 in string"},
      {"[\"\xE2\x82\"]", "invalid JSON at line 1, column 3: invalid UTF-8 in string"},
      {"[\xC3\xA9]", "invalid JSON at line 1, column 2: invalid value"},
      // What the reader refuses beyond the grammar: a lone or unpaired high
      // surrogate, and a number no double can hold.
      {R"(["\uD800"])", "invalid JSON at line 1, column 3: the surrogate pair in string is invalid"},
      {R"(["\uDBFFx"])", "invalid JSON at line 1, column 3: the surrogate pair in string is invalid"},
      {R"(["\uD800\u0041"])", "invalid JSON at line 1, column 3: the surrogate pair in string is invalid"},
      {R"([1, 11111111E11111191])",
       "invalid JSON at line 1, column 5: number too big to be stored in double"},
      {"[-1e309]", "invalid JSON at line 1, column 2: number too big to be stored in double"},
      // Zero, yet refused by the reader for its exponent alone.
      {"0e11888", "invalid JSON at line 1, column 1: number too big to be stored in double"},
  };
  for (const InvalidCase& c : cases) {
    auto out = Reindent(c.input);
    ASSERT_FALSE(out) << c.input << " gave " << *out;
    EXPECT_EQ(out.error().message, c.error) << c.input;
  }
}

TEST(Reindent, HandlesDeepNestingWithoutRecursion) {
  // Far deeper than any call stack allows per level: refused at the limit,
  // not by running out of stack, and before writing anything.
  const std::string too_deep = std::string(1000000, '[') + std::string(1000000, ']');
  auto refused = Reindent(too_deep);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "invalid JSON at line 1, column " + std::to_string(kMaxJsonDepth + 1) +
                                         ": nesting deeper than " + std::to_string(kMaxJsonDepth) +
                                         " levels");

  // At the limit the text is written, one line per bracket (no indent unit
  // keeps the output small).
  const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  auto out = Reindent(deepest, "");
  ASSERT_TRUE(out) << out.error().message;
  std::string expected;
  for (int i = 1; i < kMaxJsonDepth; ++i) expected += "[\n";
  expected += "[]";
  for (int i = 1; i < kMaxJsonDepth; ++i) expected += "\n]";
  EXPECT_EQ(*out, expected);
}

// What a sink received, piece by piece.
struct Collected {
  std::vector<std::string> pieces;
  std::string Joined() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
};

TEST(ReindentTo, RefusesOutputAboveTheLimitBeforeWritingAnything) {
  // Nesting makes the output grow with the square of the depth: 12 bytes of
  // text become 72 here, and 20,000 bytes become 200 MB.
  const std::string nested = "[[[[[[]]]]]]";
  const std::string expected =
      "[\n  [\n    [\n      [\n        [\n          []\n        ]\n      ]\n    ]\n  ]\n]";
  ASSERT_EQ(expected.size(), 72u);
  auto size = ReindentedSize(nested, "  ");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, 72u);

  Collected at_limit;
  auto written = ReindentTo(nested, "  ", 72, [&](std::string_view piece) {
    at_limit.pieces.emplace_back(piece);
    return Ok();
  });
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(at_limit.Joined(), expected);

  Collected over;
  auto refused = ReindentTo(nested, "  ", 71, [&](std::string_view piece) {
    over.pieces.emplace_back(piece);
    return Ok();
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "re-indented JSON would take 72 bytes, more than the limit of 71 bytes");
  EXPECT_TRUE(over.pieces.empty());

  auto deepest = Reindent(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'));
  ASSERT_FALSE(deepest);
  EXPECT_EQ(deepest.error().message,
            "re-indented JSON would take 200000000 bytes, more than the limit of 64 MiB");
}

TEST(ReindentTo, StreamsLargeOutputInPiecesAndStopsAtTheSinksError) {
  std::string big = "[";
  for (int i = 0; i < 50000; ++i) big += (i > 0 ? ",\"" : "\"") + std::to_string(i) + "\"";
  big += "]";
  auto whole = Reindent(big);
  ASSERT_TRUE(whole);

  Collected streamed;
  ASSERT_TRUE(ReindentTo(big, "  ", kMaxReindentedSize, [&](std::string_view piece) {
    streamed.pieces.emplace_back(piece);
    return Ok();
  }));
  EXPECT_GT(streamed.pieces.size(), 1u);
  EXPECT_EQ(streamed.Joined(), *whole);

  int calls = 0;
  auto failed = ReindentTo(big, "  ", kMaxReindentedSize, [&](std::string_view) -> Expected<void> {
    ++calls;
    return Unexpected("write backup.json: no space left on device");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "write backup.json: no space left on device");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace loom
