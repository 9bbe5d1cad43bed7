/*
 * Pins the exact JSON that ListingJson prints for a list of configurations, and the format names
 * ParseListingFormat accepts. The two are tested apart from any command or service, with whole
 * strings compared, so a change in spacing, field order or escaping fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/commands.h"

namespace loom {
namespace {

// Two of the four items remain: "Project" and "PROJECT" are both dropped, so the kind is compared
// without regard to case. An empty description is still printed as a field.
TEST(ListingJson, HoldsEveryItemButProjectsInTheOrderGiven) {
  const std::vector<ConfigurationListItem> items = {
      {"SchedulerRefund", "refunds", "nightly refunds", true},
      {"Project", "my-project", "the project", false},
      {"PROJECT", "p2", "upper case project", false},
      {"Connector", "card-a", "", false},
  };
  EXPECT_EQ(ListingJson(items),
            "[\n"
            "  {\n"
            "    \"kind\": \"SchedulerRefund\",\n"
            "    \"id\": \"refunds\",\n"
            "    \"description\": \"nightly refunds\",\n"
            "    \"disabled\": true\n"
            "  },\n"
            "  {\n"
            "    \"kind\": \"Connector\",\n"
            "    \"id\": \"card-a\",\n"
            "    \"description\": \"\",\n"
            "    \"disabled\": false\n"
            "  }\n"
            "]\n");
}

// Controls, the C1 ones and DEL included, are spelled out as JSON escapes;
// every other character stays as the platform gave it.
TEST(ListingJson, EscapesThePlatformsTextAsJsonOnly) {
  const std::vector<ConfigurationListItem> items = {
      {"Connector", "a\"b\\c", "\x1b[2J\r\n\t<b>&\xC2\x9B\x7f caf\xC3\xA9 \xE2\x80\xA8", false},
  };
  EXPECT_EQ(ListingJson(items),
            "[\n"
            "  {\n"
            "    \"kind\": \"Connector\",\n"
            "    \"id\": \"a\\\"b\\\\c\",\n"
            "    \"description\": \"\\u001b[2J\\r\\n\\t\\u003cb\\u003e\\u0026\\u009b\\u007f caf\xC3\xA9 "
            "\\u2028\",\n"
            "    \"disabled\": false\n"
            "  }\n"
            "]\n");
}

TEST(ListingJson, OfNothingIsAnEmptyArray) {
  EXPECT_EQ(ListingJson({}), "[]\n");
  // A list holding nothing but a project prints the same as an empty one.
  EXPECT_EQ(ListingJson({{"Project", "p", "", false}}), "[]\n");
}

TEST(ParseListingFormat, AcceptsTableAndJsonOnly) {
  EXPECT_EQ(ParseListingFormat("table").value(), ListingFormat::kTable);
  EXPECT_EQ(ParseListingFormat("json").value(), ListingFormat::kJson);
  const std::pair<std::string, std::string> refused[] = {
      {"", "unknown output format \"\": use one of table, json"},
      {"JSON", "unknown output format \"JSON\": use one of table, json"},
      {"text", "unknown output format \"text\": use one of table, json"},
      {"json\x1b[2J", "unknown output format \"json\\u001b[2J\": use one of table, json"},
  };
  for (const auto& [name, message] : refused) {
    auto format = ParseListingFormat(name);
    ASSERT_FALSE(format) << name;
    EXPECT_EQ(format.error().message, message);
  }
}

}  // namespace
}  // namespace loom
