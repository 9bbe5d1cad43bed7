#include "json/json_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/canonical.h"
#include "json/document.h"

namespace loom {
namespace {

// What a document made of `text` gives: its whole value in canonical form, or its error.
std::string Outcome(const JsonDocument& document) {
  auto value = document.WholeValue();
  if (!value) return "error: " + value.error().message;
  return CanonicalJson(**value);
}

// Documents parsed one after another in one arena read as each parsed alone:
// nothing of a previous document, its values or its errors, is left over.
TEST(JsonArena, DocumentsInTurnReadAsEachAlone) {
  std::string large = "[";
  for (int n = 0; n < 20000; ++n) large += "{\"n\":" + std::to_string(n) + "},";
  large += "0]";
  const std::vector<std::string> texts = {
      R"({"kind":"Connector","metadata":{"name":"a"}})",
      "{\"kind\": [1, 2",
      large,
      "",
      R"({"a":"\u00e9"} trailing)",
      R"({"kind":"Policy","spec":{"x":[true,null,1.5]}})",
      "[\"\xFF\"]",
      R"({"kind":"Connector","metadata":{"name":"a"}})",
  };
  JsonArena arena;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    for (JsonPositions positions : {JsonPositions::kNone, JsonPositions::kRecord}) {
      JsonDocument alone(text, positions);
      JsonDocument shared(text, positions, &arena);
      EXPECT_EQ(Outcome(shared), Outcome(alone));
    }
  }
}

}  // namespace
}  // namespace loom
