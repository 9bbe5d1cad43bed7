#include "json/document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace loom {
namespace {

// Lines are counted by "\n"; a column counts the bytes since the line began,
// so a two-byte character moves it by two and "\r" takes a column of its own.
TEST(DescribePosition, CountsLinesAndByteColumns) {
  struct Case {
    std::string_view text;
    size_t offset;
    const char* position;
  } cases[] = {
      {"", 0, "line 1, column 1"},         {"abc", 2, "line 1, column 3"},
      {"a\nbc", 1, "line 1, column 2"},    {"a\nbc", 2, "line 2, column 1"},
      {"a\n\n\nb", 4, "line 4, column 1"}, {"a\r\nb", 2, "line 1, column 3"},
      {"a\r\nb", 3, "line 2, column 1"},   {"\xC3\xA9 x", 3, "line 1, column 4"},
      {"ab", 10, "line 1, column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribePosition(c.text, c.offset), c.position) << c.text;
}

struct ReadCase {
  std::string_view input;
  const char* first;  // FirstValue's error, or nullptr when it reads a value
  const char* whole;  // WholeValue's error, or nullptr when it reads a value
};

void ExpectReads(const ReadCase& c) {
  SCOPED_TRACE(std::string(c.input));
  JsonDocument document(c.input);
  auto first = document.FirstValue();
  auto whole = document.WholeValue();
  if (c.first == nullptr) {
    EXPECT_TRUE(first) << first.error().message;
  } else {
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().message, c.first);
  }
  if (c.whole == nullptr) {
    EXPECT_TRUE(whole) << whole.error().message;
  } else {
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().message, c.whole);
  }
}

TEST(JsonDocument, SyntaxErrorsNameTheLineAndColumnOfTheUnexpectedToken) {
  const ReadCase cases[] = {
      {"{\"name\" 1}", "invalid JSON at line 1, column 9: missing a colon after a name of object member",
       "invalid JSON at line 1, column 9: missing a colon after a name of object member"},
      {"{\"a\":1 \"b\":2}", "invalid JSON at line 1, column 8: missing a comma or '}' after an object member",
       "invalid JSON at line 1, column 8: missing a comma or '}' after an object member"},
      {"{\n  \"a\": 1\n  \"b\": 2\n}",
       "invalid JSON at line 3, column 3: missing a comma or '}' after an object member",
       "invalid JSON at line 3, column 3: missing a comma or '}' after an object member"},
      {"{\"\xC3\xA9\": 1 \"b\": 2}",
       "invalid JSON at line 1, column 10: missing a comma or '}' after an object member",
       "invalid JSON at line 1, column 10: missing a comma or '}' after an object member"},
      {"[1,]", "invalid JSON at line 1, column 4: invalid value",
       "invalid JSON at line 1, column 4: invalid value"},
      {"{,}", "invalid JSON at line 1, column 2: missing a name for object member",
       "invalid JSON at line 1, column 2: missing a name for object member"},
      {"[1 2]", "invalid JSON at line 1, column 4: missing a comma or ']' after an array element",
       "invalid JSON at line 1, column 4: missing a comma or ']' after an array element"},
      {"[\"\xC3\xA9\",\n \"\xFF\"]", "invalid JSON at line 2, column 3: invalid encoding in string",
       "invalid JSON at line 2, column 3: invalid encoding in string"},

      // A UTF-8 sequence cut short by the end of the text.
      {"[\"\xE2", "invalid JSON at line 1, column 3: invalid encoding in string",
       "invalid JSON at line 1, column 3: invalid encoding in string"},
      {"[\"ab\xF0\x9F", "invalid JSON at line 1, column 5: invalid encoding in string",
       "invalid JSON at line 1, column 5: invalid encoding in string"},
      // A zero byte ends a string as the end of the text does, but is no end of the text.
      {std::string_view("[\"a\0b\"]", 7),
       "invalid JSON at line 1, column 4: missing a closing quotation mark in string",
       "invalid JSON at line 1, column 4: missing a closing quotation mark in string"},
  };
  for (const auto& c : cases) ExpectReads(c);
}

TEST(JsonDocument, EmptyOrCutShortInput) {
  const ReadCase cases[] = {
      {"", "EOF", "unexpected end of JSON input"},
      {" \n\t\r", "EOF", "unexpected end of JSON input"},
      {"{\"a\":", "unexpected EOF", "unexpected end of JSON input"},
      {"[1,\n2", "unexpected EOF", "unexpected end of JSON input"},
      {"\"open", "unexpected EOF", "unexpected end of JSON input"},
  };
  for (const auto& c : cases) ExpectReads(c);
}

// The streaming read stops after the first value; the whole-input read also
// demands that only white space follows it.
TEST(JsonDocument, WhatFollowsTheFirstValue) {
  const ReadCase cases[] = {
      {"{}", nullptr, nullptr},
      {" {} \r\n\t", nullptr, nullptr},
      {"{} {}", nullptr, "invalid JSON at line 1, column 4: unexpected text after the top-level value"},
      {"{}\n\n  x", nullptr, "invalid JSON at line 3, column 3: unexpected text after the top-level value"},
      {"{}}", nullptr, "invalid JSON at line 1, column 3: unexpected text after the top-level value"},
  };
  for (const auto& c : cases) ExpectReads(c);
}

// A report places a text that is not one JSON value where it goes wrong:
// at the syntax error, at what follows the first value, or at the end of a
// text that ends too soon.
TEST(JsonDocument, SyntaxErrorOffsetIsWhereTheTextGoesWrong) {
  struct Case {
    std::string_view text;
    std::optional<size_t> offset;
  } cases[] = {
      {"{\"a\": 1}", std::nullopt},
      {"{\"a\": 1} \n", std::nullopt},
      {"{\n \"a\": 1,,\n}", 10},
      {"{} x", 3},
      {"{\"a\":", 5},
      {"", 0},
      {" \n", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonDocument(c.text).SyntaxErrorOffset(), c.offset) << c.text;
}

TEST(JsonDocument, RefusesNestingDeeperThanTheLimit) {
  std::string deepest(kMaxJsonDepth, '[');
  deepest += std::string(kMaxJsonDepth, ']');
  ExpectReads({deepest, nullptr, nullptr});
  std::string too_deep(kMaxJsonDepth + 1, '[');
  too_deep += std::string(kMaxJsonDepth + 1, ']');
  ExpectReads({too_deep, "invalid JSON at line 1, column 10001: nesting deeper than 10000 levels",
               "invalid JSON at line 1, column 10001: nesting deeper than 10000 levels"});
}

// Positions are recorded while parsing: each value and key is found where
// it begins, whatever white space, separators or closed containers came
// before it.
TEST(JsonDocumentOffsets, FindEachValueAndKeyWhereItBegins) {
  const std::string_view text =
      " {\"a\" :[1, {\"b\":{}} ,\"x\\\"y\"],\n\t\"c\\u0041\": {\"d\": [[]], \"e\": null, \"f\":[true,false , "
      "-2.5e3]}}";
  JsonDocument document(text, JsonPositions::kRecord);
  const JsonValue& root = **document.WholeValue();
  const JsonValue& a = root["a"];
  struct Case {
    const JsonValue* value;
    bool at_key;
    std::string_view starts_with;
  } cases[] = {
      {&root, true, "{\"a\""},
      {&a, true, "\"a\" :"},
      {&a, false, "[1,"},
      {&a[0], true, "1, {"},
      {&a[1], false, "{\"b\""},
      {&a[1]["b"], true, "\"b\":{}"},
      {&a[2], false, "\"x\\\"y\"]"},
      {&root["cA"], true, "\"c\\u0041\""},
      {&root["cA"]["d"][0], false, "[]]"},
      {&root["cA"]["e"], true, "\"e\": null"},
      {&root["cA"]["e"], false, "null,"},
      {&root["cA"]["f"][0], false, "true,"},
      {&root["cA"]["f"][1], false, "false ,"},
      {&root["cA"]["f"][2], false, "-2.5e3]"},
  };
  for (const auto& c : cases) {
    auto offset = document.OffsetOf(*c.value, c.at_key);
    ASSERT_TRUE(offset) << c.starts_with;
    EXPECT_EQ(text.substr(*offset, c.starts_with.size()), c.starts_with);
  }
}

TEST(JsonDocumentOffsets, NoneWithoutRecordingOrForAnotherValue) {
  JsonDocument plain("{\"a\": 1}");
  EXPECT_FALSE(plain.OffsetOf((**plain.WholeValue())["a"], true));
  JsonDocument recorded("{\"a\": 1}", JsonPositions::kRecord);
  JsonValue stranger(5);
  EXPECT_FALSE(recorded.OffsetOf(stranger, true));
}

// Editors count columns in characters: a two-byte letter takes one column.
TEST(PositionAt, CountsLinesAndCodePointColumns) {
  struct Case {
    std::string_view text;
    size_t offset;
    size_t line, column;
  } cases[] = {
      {"", 0, 1, 1},
      {"abc", 2, 1, 3},
      {"a\nbc", 2, 2, 1},
      {"\xC3\xA9x", 2, 1, 2},
      {"\xE2\x82\xAC\n\xF0\x9F\x98\x80y", 8, 2, 2},
      {"ab", 10, 1, 3},
  };
  for (const auto& c : cases) {
    TextPosition p = PositionAt(c.text, c.offset);
    EXPECT_EQ(p.line, c.line) << c.text;
    EXPECT_EQ(p.column, c.column) << c.text;
  }
}

}  // namespace
}  // namespace loom
