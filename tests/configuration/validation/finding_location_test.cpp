#include "configuration/validation/finding_location.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

// A connector document with keys in other cases, a duplicate key and a map
// whose keys hold "." and "]", so that each way a location step is matched
// to the text is seen.
constexpr std::string_view kDocument =
    "{\"kind\": \"Connector\",\n"
    " \"METADATA\": {\"name\": \"x\"},\n"
    " \"spec\": {\"library\": \"stripe\", \"configuration\": \"e30=\",\n"
    "          \"list\": [\"a\", \"b\"], \"map\": {\"k.1\": 1, \"k]2\": 2},\n"
    "          \"dup\": 1, \"Dup\": 2}}";

// Each location points at the start of the text given, or nowhere.
TEST(FindingOffset, FollowsRecordNamesThroughTheText) {
  JsonDocument document(kDocument, JsonPositions::kRecord);
  struct Case {
    std::string_view location;
    const char* starts_with;  // nullptr: no place
  } cases[] = {
      {"Definition.MetaData.Name", "\"name\": \"x\""},
      {"Definition.MetaData.Description", "\"METADATA\""},  // missing: its record
      {"Definition.Spec.Library", "\"library\""},
      {"Definition.Spec.List[1]", "\"b\"]"},
      {"Definition.Spec.List[7]", "\"list\""},
      {"Definition.Spec.Map[k.1]", "\"k.1\""},
      {"Definition.Spec.Map[k]2]", "\"k]2\""},
      {"Definition.Spec.Dup", "\"Dup\""},  // the last duplicate is the one read
      {"Definition.Selector.Priority", "{\"kind\""},
      {"StripeCredentials.APIKey", "\"configuration\""},
      {"connector error", "\"configuration\""},
      {"spec error", "\"spec\""},
      {"config version", nullptr},
      {"json", nullptr},
  };
  for (const auto& c : cases) {
    auto offset = FindingOffset(document, c.location);
    if (c.starts_with == nullptr) {
      EXPECT_FALSE(offset) << c.location;
      continue;
    }
    ASSERT_TRUE(offset) << c.location;
    std::string_view expected(c.starts_with);
    EXPECT_EQ(kDocument.substr(*offset, expected.size()), expected) << c.location;
  }
}

}  // namespace
}  // namespace loom
