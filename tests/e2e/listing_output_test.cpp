// `loom list` and `loom match` with --output, against loom-emulator: the JSON
// listing is read back with a JSON parser, as a script would read it.
#include <rapidjson/document.h>

#include "online_fixture.h"

namespace loom::test {
namespace {

// What one element of the JSON listing must hold.
struct Expected {
  std::string kind;
  std::string id;
  std::string description;
  bool disabled;
};

// Parses `text` as the JSON listing and compares it with `expected`, element
// by element; every element must have exactly the four members.
void ExpectListing(const std::string& text, const std::vector<Expected>& expected, const std::string& name) {
  rapidjson::Document parsed;
  parsed.Parse(text.data(), text.size());
  ASSERT_FALSE(parsed.HasParseError()) << name << ": " << text;
  ASSERT_TRUE(parsed.IsArray()) << name;
  ASSERT_EQ(parsed.Size(), expected.size()) << name;
  for (rapidjson::SizeType i = 0; i < parsed.Size(); ++i) {
    const rapidjson::Value& item = parsed[i];
    ASSERT_TRUE(item.IsObject()) << name << " #" << i;
    EXPECT_EQ(item.MemberCount(), 4u) << name << " #" << i;
    for (const char* key : {"kind", "id", "description"})
      ASSERT_TRUE(item.HasMember(key) && item[key].IsString()) << name << " #" << i << " " << key;
    ASSERT_TRUE(item.HasMember("disabled") && item["disabled"].IsBool()) << name << " #" << i;
    EXPECT_EQ(std::string(item["kind"].GetString(), item["kind"].GetStringLength()), expected[i].kind);
    EXPECT_EQ(std::string(item["id"].GetString(), item["id"].GetStringLength()), expected[i].id);
    EXPECT_EQ(std::string(item["description"].GetString(), item["description"].GetStringLength()),
              expected[i].description)
        << name << " #" << i;
    EXPECT_EQ(item["disabled"].GetBool(), expected[i].disabled) << name << " #" << i;
  }
}

// The platform's text comes back exactly as stored, whatever it holds: a
// terminal control sequence, a line feed, a quote, markup, a C1 control and
// characters beyond ASCII.
const std::string kOddDescription =
    "\x1b[2J\r\nsaid \"hi\" <b>&\\ \xC2\x9B caf\xC3\xA9 \xE6\x94\xAF\xE4\xBB\x98 \xF0\x9F\x92\xB3";

const std::vector<StoredConfiguration> kStored = {
    {"Connector", "card-a", kOddDescription, false, "{}"},
    {"PROJECT", "my-project", "the project", false, "{}"},
    {"SchedulerRefund", "refunds", "nightly refunds", true, "{}"},
    {"connector", "\x1b]0;owned\x07", "", false, "{}"},
};

class ListingOutputTest : public OnlineTest {};

TEST_F(ListingOutputTest, JsonHoldsEveryItemButProjectsInThePlatformsOrder) {
  StartEmulator(kStored);
  const Expected card{"Connector", "card-a", kOddDescription, false};
  const Expected refunds{"SchedulerRefund", "refunds", "nightly refunds", true};
  const Expected lower{"connector", "\x1b]0;owned\x07", "", false};
  struct Case {
    std::vector<std::string> args;
    std::vector<Expected> items;
  };
  const Case cases[] = {
      {{"list", "--output", "json"}, {card, refunds, lower}},
      {{"list", "SchedulerRefund", "--output", "json"}, {refunds}},
      {{"list", "Nothing", "--output", "json"}, {}},
      {{"match", "ch_123", "--output", "json"}, {card, refunds, lower}},
      {{"match", "--output", "json", "ch_123", "PROJECT"}, {}},
      {{"match", "ch_123", "connector", "--output=json"}, {lower}},
  };
  for (const Case& c : cases) {
    const std::string name = c.args[0] + " " + c.args[1];
    ProcessResult result = Loom(c.args);
    EXPECT_EQ(result.err, "") << name;
    EXPECT_EQ(result.status, 0) << name;
    ExpectListing(result.out, c.items, name);
    // The C1 control reads back the same, but reaches no terminal as it is.
    EXPECT_EQ(result.out.find("\xC2\x9B"), std::string::npos) << name;
  }
}

TEST_F(ListingOutputTest, JsonOfNothingIsAnEmptyArrayOnItsLine) {
  StartEmulator({{"Project", "p", "", false, "{}"}});
  for (const char* command : {"list", "match"}) {
    ProcessResult result = Loom({command, "--output", "json"});
    EXPECT_EQ(result.out, "[]\n") << command;
    EXPECT_EQ(result.err, "") << command;
    EXPECT_EQ(result.status, 0) << command;
  }
}

TEST_F(ListingOutputTest, TableIsTheDefault) {
  StartEmulator(kStored);
  for (const char* command : {"list", "match"}) {
    ProcessResult plain = Loom({command});
    ProcessResult table = Loom({command, "--output", "table"});
    EXPECT_EQ(table.out, plain.out) << command;
    EXPECT_EQ(table.out.rfind("+---+-----------------+", 0), 0u) << command << ": " << table.out;
    EXPECT_EQ(table.err, "") << command;
    EXPECT_EQ(table.status, 0) << command;
  }
}

// In a table, an ID that could pass for another is quoted; the JSON form
// keeps every ID as it is.
TEST_F(ListingOutputTest, TableQuotesIdsThatCouldPassForOthers) {
  StartEmulator({{"Connector", "keep", "", false, "{}"},
                 {"Connector", "keep ", "", false, "{}"},
                 {"Connector", "\xE2\x80\x8Bkeep", "", false, "{}"}});
  ProcessResult table = Loom({"list"});
  EXPECT_EQ(table.out,
            "+---+-----------+--------------+----------+-------------+\n"
            "| # |   KIND    |      ID      | DISABLED | DESCRIPTION |\n"
            "+---+-----------+--------------+----------+-------------+\n"
            "| 1 | Connector | keep         |          |             |\n"
            "| 2 | Connector | \"keep \"      |          |             |\n"
            "| 3 | Connector | \"\\u200bkeep\" |          |             |\n"
            "+---+-----------+--------------+----------+-------------+\n");
  EXPECT_EQ(table.status, 0);
  ProcessResult json = Loom({"list", "--output", "json"});
  ExpectListing(json.out,
                {{"Connector", "keep", "", false},
                 {"Connector", "keep ", "", false},
                 {"Connector", "\xE2\x80\x8Bkeep", "", false}},
                "json");
}

TEST_F(ListingOutputTest, UnknownFormatsAreRefusedBeforeAnyCall) {
  // Nothing listens at the endpoint: any call would end with Unavailable.
  host_ = ClosedHost();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"list", "--output", "yaml"}, "Error: unknown output format \"yaml\": use one of table, json\n"},
      {{"list", "Project", "--output", "text"},
       "Error: unknown output format \"text\": use one of table, json\n"},
      {{"match", "ch_123", "--output", ""}, "Error: unknown output format \"\": use one of table, json\n"},
      {{"match", "--output", "JSON\x1b[2J"},
       "Error: unknown output format \"JSON\\u001b[2J\": use one of table, json\n"},
  };
  for (const auto& [args, error] : cases) {
    ProcessResult result = Loom(args);
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.err, error) << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
}

}  // namespace
}  // namespace loom::test
