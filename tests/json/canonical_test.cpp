/*
 * Checks that JSON documents with the same meaning are written as the same bytes and that
 * different ones stay distinct. The tests compare exact output, then pairs of documents, then one
 * document nested to the parser's limit.
 */
#include "json/canonical.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

// The document lives until its text is written, and only the string leaves the function. Input
// that does not parse is recorded as a failure and gives an empty string, which no row expects.
std::string Canonical(std::string_view text) {
  JsonDocument document(text);
  auto value = document.WholeValue();
  EXPECT_TRUE(value) << text;
  return value ? CanonicalJson(**value) : std::string();
}

struct CanonicalCase {
  const char* input;
  const char* canonical;
};

TEST(CanonicalJson, WritesOneFormForEveryNotation) {
  // Integers at the 64-bit limits must keep each digit; going through a double would turn
  // 9223372036854775807 into 9223372036854775808.
  const CanonicalCase cases[] = {
      {R"({ "b": 1, "a": [1, 2, {"d": null, "c": true}] })", R"({"a":[1,2,{"c":true,"d":null}],"b":1})"},
      {R"({"a": {}, "b": [], "c": ""})", R"({"a":{},"b":[],"c":""})"},
      // Byte order: upper case before lower case, shorter prefix first.
      {R"({"b": 0, "a": 0, "B": 0, "ab": 0})", R"({"B":0,"a":0,"ab":0,"b":0})"},
      // Of duplicate keys the last counts, as in decoding.
      {R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
      {"1.0", "1"},
      {"1e2", "100"},
      {"-0", "0"},
      {"-0.0", "0"},
      {"0.5", "0.5"},
      {"5e-1", "0.5"},
      {"-2.50", "-2.5"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      {"1e300", "1e+300"},
      {R"("\u0041\/")", R"("A/")"},
      {R"("<&>")", R"("\u003c\u0026\u003e")"},
      {"  true  ", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(Canonical(c.input), c.canonical) << c.input;
}

TEST(CanonicalJson, TellsDifferentDocumentsApart) {
  // A null member differs from an absent one, and key case and array order count.
  const std::pair<const char*, const char*> different[] = {
      {R"({"a": 1})", R"({"a": 1, "b": null})"},
      {R"({"a": null})", R"({"a": []})"},
      {R"({"a": []})", R"({"a": {}})"},
      {R"({"a": "1"})", R"({"a": 1})"},
      {R"({"a": 1.5})", R"({"a": 1})"},
      {R"({"Kind": "x"})", R"({"kind": "x"})"},
      {"[1, 2]", "[2, 1]"},
      {R"({"a": false})", R"({"a": 0})"},
  };
  for (const auto& [a, b] : different) {
    JsonDocument da(a), db(b);
    EXPECT_FALSE(SameCanonicalJson(**da.WholeValue(), **db.WholeValue())) << a << " vs " << b;
  }
  JsonDocument x(R"({"b": [1.0, {"y": 2, "x": 1}], "a": "&"})");
  JsonDocument y("{\n  \"a\": \"\\u0026\",\n  \"b\": [1, {\"x\": 1, \"y\": 2}]\n}");
  EXPECT_TRUE(SameCanonicalJson(**x.WholeValue(), **y.WholeValue()));
}

TEST(CanonicalJson, WalksTheDeepestDocumentTheParserAccepts) {
  // Half the levels are arrays and half objects, closed in reverse order. The text is already
  // canonical, so it must come back unchanged.
  std::string text(kMaxJsonDepth / 2, '[');
  for (int i = 0; i < kMaxJsonDepth / 2; ++i) text += "{\"k\":";
  text += "0";
  text += std::string(kMaxJsonDepth / 2, '}');
  text += std::string(kMaxJsonDepth / 2, ']');
  std::string canonical = Canonical(text);
  EXPECT_EQ(canonical.size(), text.size());
  EXPECT_EQ(canonical, text);
}

}  // namespace
}  // namespace loom
