/*
 * Pins down the exact bytes that JSON writing produces, first for single strings and then for
 * whole documents. The string tests append one input to an empty buffer and compare it with the
 * quoted result, in the document form or the display form. The writer tests drive a JsonWriter by
 * calls in document order, a key before its value and a matching end for each begin, and then
 * compare the text it gathered.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace loom {
namespace {

// AppendJsonString adds to the end of its buffer, so a fresh one per call leaves just this string
// and its quotes. Without a third argument it writes the document form.
std::string Quoted(std::string_view s) {
  std::string out;
  AppendJsonString(out, s);
  return out;
}

// The input with a zero byte carries its length of 3, since a view made from the pointer alone
// would end there and be empty. The separator literals are split before b and c because a hex
// escape also takes in the hex digits that follow it.
TEST(AppendJsonString, WritesTheDocumentEscapes) {
  struct Case {
    std::string_view input;
    const char* written;
  } cases[] = {
      {"", R"("")"},
      {"plain text / slash", R"("plain text / slash")"},
      // Markup characters, so that a document can sit inside HTML.
      {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"back\\slash \"quote\"", R"("back\\slash \"quote\"")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x0b\x1b", R"("\u000b\u001b")"},
      {"del \x7f stays", "\"del \x7f stays\""},
      // The line and paragraph separators; their neighbours are written as they are.
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       R"("a\u2028b\u2029c")"},
      {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.input), c.written) << c.input;
}

// Output for a terminal also spells out DEL and the C1 controls, which a
// document keeps as they are; the characters around them are untouched.
TEST(AppendJsonString, DisplayFormSpellsOutDelAndC1Controls) {
  // The third case guards against matching on one byte: U+00A0 and U+00A9 share the lead byte C2
  // with the C1 controls, and U+00C0 ends in 80 as U+0080 does, yet they stay as they are.
  struct Case {
    std::string_view input;
    const char* document;
    const char* display;
  } cases[] = {
      {"del \x7f", "\"del \x7f\"", R"("del \u007f")"},
      {"\xC2\x80 \xC2\x9B[2J \xC2\x9F", "\"\xC2\x80 \xC2\x9B[2J \xC2\x9F\"", R"("\u0080 \u009b[2J \u009f")"},
      {"\xC2\xA0\xC2\xA9 \xC3\x80", "\"\xC2\xA0\xC2\xA9 \xC3\x80\"", "\"\xC2\xA0\xC2\xA9 \xC3\x80\""},
      {"\x1b<", R"("\u001b\u003c")", R"("\u001b\u003c")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quoted(c.input), c.document) << c.input;
    std::string display;
    AppendJsonString(display, c.input, JsonEscapes::kDisplay);
    EXPECT_EQ(display, c.display) << c.input;
  }
  // Keys follow the writer's escape form just as string values do.
  JsonWriter writer("", JsonEscapes::kDisplay);
  writer.BeginObject();
  writer.Key("k\xC2\x85");
  writer.String("v\x7f");
  writer.EndObject();
  EXPECT_EQ(writer.str(), R"({"k\u0085":"v\u007f"})");
}

// The count follows the bytes, not the broken sequences: E2 82 gives two replacements and F4 90 80
// 80 gives four. A valid byte that cuts a sequence short is kept, as the "(" after C3 is.
TEST(AppendJsonString, ReplacesEachByteOfInvalidUtf8) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string_view input;
    std::string written;
  } cases[] = {
      {"lone continuation byte", "a\x80z", "\"a" + kReplacement + "z\""},
      {"sequence cut short", "\xE2\x82", "\"" + kReplacement + kReplacement + "\""},
      {"sequence cut by an ASCII byte", "\xC3(", "\"" + kReplacement + "(\""},
      {"overlong slash", "\xC0\xAF", "\"" + kReplacement + kReplacement + "\""},
      {"overlong three-byte form", "\xE0\x80\xAF", "\"" + kReplacement + kReplacement + kReplacement + "\""},
      {"surrogate", "\xED\xA0\x80", "\"" + kReplacement + kReplacement + kReplacement + "\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80",
       "\"" + kReplacement + kReplacement + kReplacement + kReplacement + "\""},
      {"byte never used", "\xFF", "\"" + kReplacement + "\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.input), c.written) << c.what;
}

// Writes one small document of every token kind.
std::string Sample(const std::string& indent) {
  JsonWriter w(indent);
  w.BeginObject();
  w.Key("kind");
  w.String("Connector");
  w.Key("<key>");
  // The smallest value has no positive counterpart in int64_t, so code that negated it before
  // writing the digits would overflow.
  w.Int(std::numeric_limits<int64_t>::min());
  w.Key("list");
  w.BeginArray();
  w.Bool(true);
  w.Null();
  w.RawValue("1.5");
  w.BeginObject();
  w.EndObject();
  w.EndArray();
  w.Key("empty");
  w.BeginArray();
  w.EndArray();
  w.Key("nested");
  w.BeginObject();
  w.Key("off");
  w.Bool(false);
  w.EndObject();
  w.EndObject();
  return w.Take();
}

TEST(JsonWriter, CompactFormHasNoWhiteSpace) {
  EXPECT_EQ(Sample(""),
            R"({"kind":"Connector","\u003ckey\u003e":-9223372036854775808,"list":[true,null,1.5,{}],)"
            R"("empty":[],"nested":{"off":false}})");
}

TEST(JsonWriter, PrettyFormPutsOneMemberOrElementOnEachLine) {
  EXPECT_EQ(Sample("  "),
            "{\n"
            "  \"kind\": \"Connector\",\n"
            "  \"\\u003ckey\\u003e\": -9223372036854775808,\n"
            "  \"list\": [\n"
            "    true,\n"
            "    null,\n"
            "    1.5,\n"
            "    {}\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"nested\": {\n"
            "    \"off\": false\n"
            "  }\n"
            "}");
  // The 26 characters are the brace and line break, four spaces of indent, and the 20 of the first
  // member with its comma.
  EXPECT_EQ(Sample("    ").substr(0, 26), "{\n    \"kind\": \"Connector\",");
}

// A streamed report takes the text after each entry: what follows must join
// up with what was taken, commas and indentation included.
TEST(JsonWriter, WritingGoesOnAfterTake) {
  JsonWriter w("  ");
  w.BeginArray();
  w.Int(1);
  std::string text = w.Take();
  // Take leaves no text behind but keeps the open array, so the next value still gets its comma
  // and indent.
  EXPECT_EQ(w.str(), "");
  w.Int(2);
  w.EndArray();
  text += w.Take();
  EXPECT_EQ(text, "[\n  1,\n  2\n]");
}

TEST(JsonWriter, TopLevelValuesStandAlone) {
  struct Case {
    void (*write)(JsonWriter&);
    const char* written;
  } cases[] = {
      {[](JsonWriter& w) { w.String("a&b"); }, R"("a\u0026b")"},
      {[](JsonWriter& w) { w.Int(0); }, "0"},
      {[](JsonWriter& w) { w.Int(std::numeric_limits<int64_t>::max()); }, "9223372036854775807"},
      {[](JsonWriter& w) { w.Null(); }, "null"},
      {[](JsonWriter& w) {
         w.BeginArray();
         w.EndArray();
       },
       "[]"},
  };
  // At the top level the indent unit must make no difference: no line break or space surrounds the
  // value, and an empty array stays closed on one line.
  for (const char* indent : {"", "  "}) {
    for (const auto& c : cases) {
      JsonWriter w(indent);
      c.write(w);
      EXPECT_EQ(w.str(), c.written) << "indent '" << indent << "'";
    }
  }
}

}  // namespace
}  // namespace loom
