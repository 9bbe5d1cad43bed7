/*
 * Takes two sample records through reading from JSON, writing back, listing of secret texts and
 * validation. Each record describes itself in a static field table that ties a member to its JSON
 * key, its rules and a help text, and these operations work from that table. The tests parse a
 * text with Read, hand the filled record to the operation under test and compare the whole
 * outcome, order included. Rule parsing is also checked directly, without a record.
 */
#include <gtest/gtest.h>

#include "json/document.h"
#include "record/record_reader.h"
#include "record/record_writer.h"
#include "record/secure_texts.h"
#include "record/validator.h"

namespace loom {
namespace {

// Sample holds this record in a list, in a map and as an optional member, so one definition
// exercises each way of nesting. Token has no rules, is marked secure and is left out of the JSON
// when absent.
struct Item {
  std::string ID;
  int32_t Weight = 0;
  std::optional<std::string> Token;
  static constexpr std::string_view kRecordName = "Item";
  static const auto& Fields() {
    // The table is built on the first call and shared from then on, so the returned reference
    // stays valid.
    static const auto fields =
        MakeFields(LOOM_FIELD(Item, ID, "id", "required,lowercase", "The sample's id"),
                   LOOM_FIELD(Item, Weight, "weight", "min=0,max=1000", "The sample's weight"),
                   LOOM_SECURE_FIELD(Item, Token, "token", "", "The sample's token", Omit::kWhenEmpty));
    return fields;
  }
};

struct Sample {
  std::string Name;
  std::optional<std::string> Secret;
  // Optional, so that a given false differs from a missing flag: false is written back as false,
  // while a missing flag fails "required".
  std::optional<bool> Flag;
  Duration Delay;
  std::optional<Duration> Cascade;
  Bytes Payload;
  List<Item> Items;
  List<std::string> Tags;
  IntMap<Item> Numbered;
  TextMap Labels;
  std::string Note;
  std::optional<Item> Extra;
  static constexpr std::string_view kRecordName = "Sample";
  static const auto& Fields() {
    // The order of the entries matters: members are written in it, and secret texts and validation
    // failures are listed in it. Moving an entry changes the expected results below.
    static const auto fields = MakeFields(
        LOOM_FIELD(Sample, Name, "name", "required,oneof=alpha 'beta gamma'", "The sample's name"),
        LOOM_SECURE_FIELD(Sample, Secret, "secret", "required,gt=0", "The sample's secret"),
        LOOM_FIELD(Sample, Flag, "flag", "required", "The sample's flag"),
        LOOM_FIELD(Sample, Delay, "delay", "gte=1s", "The sample's delay"),
        LOOM_FIELD(Sample, Cascade, "cascade", "required,gte=0", "The sample's cascade"),
        LOOM_FIELD(Sample, Payload, "payload", "required", "The sample's payload"),
        LOOM_FIELD(Sample, Items, "items", "gt=0,dive", "The sample's items"),
        LOOM_FIELD(Sample, Tags, "tags", "omitempty,dive,lowercase", "The sample's tags", Omit::kWhenEmpty),
        LOOM_FIELD(Sample, Numbered, "numbered", "min=1,dive", "The sample's numbered"),
        LOOM_FIELD(Sample, Labels, "labels", "", "The sample's labels"),
        LOOM_FIELD(Sample, Note, "note", "required_with=Secret", "The sample's note", Omit::kWhenEmpty),
        LOOM_FIELD(Sample, Extra, "extra", "", "The sample's extra", Omit::kWhenEmpty));
    return fields;
  }
};

// Reads the first value only, so an empty text fails with "EOF" and text after the value would go
// unnoticed. The path starts with the record's name, which is why errors speak of Sample.delay.
// With strict set, an unknown key is an error.
Expected<Sample> Read(std::string_view text, bool strict) {
  JsonDocument doc(text);
  TRY_ASSIGN(const JsonValue* v, doc.FirstValue());
  Sample s;
  ReadContext ctx{strict, {Sample::kRecordName}};
  TRY(ReadValue(*v, s, ctx));
  return s;
}

// Map keys are read as numbers but written in text order: "-01" becomes -1, and the output runs
// "-1", "10", "2". Absent tags, note, extra and tokens vanish from the output, while the null
// cascade is still written.
TEST(Record, ReadsAndWritesEveryValueType) {
  auto s = Read(R"({"NAME":"alpha","name":"beta gamma","secret":"","flag":false,"delay":5,"cascade":null,
    "payload":"aGk=","items":[{"id":"a","weight":3}],"numbered":{"10":{"id":"x"},"2":{"id":"y"},"-01":{}},
    "labels":{"b":"2","a":"<&>"}})",
                true);
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->Name, "beta gamma");  // the exact key wins over the folded one
  EXPECT_EQ(*s->Payload.data, "hi");
  EXPECT_EQ(s->Numbered->count(-1), 1u);
  EXPECT_EQ(
      RecordToJson(*s),
      R"({"name":"beta gamma","secret":"","flag":false,"delay":5,"cascade":null,"payload":"aGk=",)"
      R"("items":[{"id":"a","weight":3}],"numbered":{"-1":{"id":"","weight":0},"10":{"id":"x","weight":0},)"
      R"("2":{"id":"y","weight":0}},"labels":{"a":"\u003c\u0026\u003e","b":"2"}})");
}

TEST(Record, PrettyFormKeepsEmptyContainersOnOneLine) {
  auto s = Read(R"({"items":[],"labels":{}})", false);
  ASSERT_TRUE(s);
  // The 39 characters end just inside the "flag" key. A missing list or map is written as null and
  // an empty one as [] or {}, so the two states stay distinct through a read and a write.
  EXPECT_EQ(RecordToJson(*s, "  ").substr(0, 39), "{\n  \"name\": \"\",\n  \"secret\": null,\n  \"fl");
  EXPECT_NE(RecordToJson(*s, "  ").find("\"items\": [],\n  \"numbered\": null,\n  \"labels\": {}\n}"),
            std::string::npos);
}

// An int32 field refuses 1e9 although 1000000000 would fit, so the notation counts as well as the
// range; 3000000000 fails for its size. Paths in these errors carry no list index, as in
// Sample.items.weight, and the base64 position counts from zero.
TEST(Record, ReadErrors) {
  struct Case {
    const char* input;
    bool strict;
    const char* error;
  } cases[] = {
      {R"({"bogus":1})", true, "json: unknown field \"bogus\""},
      {R"({"items":[{"id":"a","x":1}]})", true, "json: unknown field \"x\""},
      {R"({"delay":1.5})", false,
       "json: cannot unmarshal number 1.5 into field Sample.delay of type duration in nanoseconds"},
      {R"({"items":[{"weight":1e9}]})", false,
       "json: cannot unmarshal number 1000000000 into field Sample.items.weight of type int32"},
      {R"({"items":[{"weight":3000000000}]})", false,
       "json: cannot unmarshal number 3000000000 into field Sample.items.weight of type int32"},
      {R"({"name":5})", false, "json: cannot unmarshal number 5 into field Sample.name of type string"},
      // A secret's value is never quoted, wherever the field is.
      {R"({"secret":271828182845904})", false,
       "json: cannot unmarshal number into field Sample.secret of type string"},
      {R"({"items":[{"token":-2.5e-7}]})", false,
       "json: cannot unmarshal number into field Sample.items.token of type string"},
      {R"({"extra":{"token":true}})", false,
       "json: cannot unmarshal bool into field Sample.extra.token of type string"},
      {R"({"numbered":{"first":{}}})", false,
       "json: cannot unmarshal map key \"first\" into field Sample.numbered: expected a whole number"},
      {R"({"payload":"a$=="})", false, "illegal base64 data at input byte 1"},
      {"", false, "EOF"},
      {R"({"name":)", false, "unexpected EOF"},
      {"{\"name\" 1}", false,
       "invalid JSON at line 1, column 9: missing a colon after a name of object member"},
  };
  for (const auto& c : cases) {
    auto s = Read(c.input, c.strict);
    ASSERT_FALSE(s) << c.input;
    EXPECT_EQ(s.error().message, c.error) << c.input;
  }
}

TEST(Record, SecureTextsFollowTheTableIntoNestedRecords) {
  auto s = Read(R"({"secret":"s","items":[{"id":"a","token":"t0"},{"id":"b"}],"numbered":{"7":{"token":"t7"}},
                    "extra":{"token":"tx"}})",
                false);
  ASSERT_TRUE(s) << s.error().message;
  std::vector<std::pair<std::string, std::string>> seen;
  // An absent secret is listed too, with a null value, shown here as "-".
  for (const SecureText& text : SecureTexts(*s)) seen.emplace_back(text.path, text.value ? *text.value : "-");
  const std::vector<std::pair<std::string, std::string>> expected = {{"secret", "s"},
                                                                     {"items[0].token", "t0"},
                                                                     {"items[1].token", "-"},
                                                                     {"numbered[7].token", "t7"},
                                                                     {"extra.token", "tx"}};
  EXPECT_EQ(seen, expected);
  // The values are the record's own, for replacing in place.
  for (const SecureText& text : SecureTexts(*s)) {
    if (text.value) *text.value = "*";
  }
  EXPECT_EQ(*s->Secret, "*");
  EXPECT_EQ(*(*s->Numbered)[7].Token, "*");
  // The absent token was skipped by the null check, so replacing secrets must not bring one into
  // being.
  EXPECT_FALSE((*s->Items)[1].Token);

  Sample empty;
  // Without items, numbered entries or an extra there are no nested tokens to list, which leaves
  // the record's own secret.
  ASSERT_EQ(SecureTexts(empty).size(), 1u);
  EXPECT_EQ(SecureTexts(empty)[0].value, nullptr);
}

// Each failing field gives one entry, for the first rule it breaks: a missing cascade is reported
// as required, not as below its minimum. The secret is present but empty, so it passes "required",
// fails "gt=0" and still makes the note required. The delay is one nanosecond short of a second.
// Paths use the member names and add an index for list elements, unlike the JSON keys in read
// errors.
TEST(Record, ValidationWalk) {
  auto s = Read(R"({"name":"Alpha","secret":"","items":[{"id":"A","weight":1001}],"numbered":{},
                    "tags":["ok",""],"delay":999999999})",
                false);
  ASSERT_TRUE(s);
  ValidationResult r = ValidateRecord(*s, RuleEnvironment{});
  ValidationResult expected = {
      {"Sample.Name", "Name must be one of [alpha 'beta gamma']"},
      {"Sample.Secret", "Secret must be greater than 0 characters in length"},
      {"Sample.Flag", "Flag is a required field"},
      {"Sample.Delay", "Delay must be 1s or greater"},
      {"Sample.Cascade", "Cascade is a required field"},
      {"Sample.Payload", "Payload is a required field"},
      {"Sample.Items[0].ID", "ID must be a lowercase string"},
      {"Sample.Items[0].Weight", "Weight must be 1,000 or less"},
      {"Sample.Tags[1]", "Tags[1] must be a lowercase string"},
      {"Sample.Numbered", "Numbered must contain at least 1 item"},
      {"Sample.Note",
       "Key: 'Sample.Note' Error:Field validation for 'Note' failed on the 'required_with' tag"},
  };
  EXPECT_EQ(r, expected);
}

TEST(Record, RuleNamesResolveOnceWhenParsed) {
  // The quotes keep 'b c' together as one choice, and the rules after "dive" stay in the same flat
  // list, so the indexes used below count straight through.
  RuleList list = RuleList::Parse("omitempty,oneof=a 'b c',dive,max=3,connector-library,bogus=1");
  std::vector<RuleKind> kinds;
  for (const auto& rule : list.rules) kinds.push_back(rule.kind);
  EXPECT_EQ(kinds, (std::vector<RuleKind>{RuleKind::kOmitEmpty, RuleKind::kOneOf, RuleKind::kDive,
                                          RuleKind::kMax, RuleKind::kConnectorLibrary, RuleKind::kUnknown}));
  EXPECT_FALSE(list.AllKnown());
  RuleSubject text;
  text.text = "b c";
  text.empty = false;
  auto no_siblings = [](std::string_view) { return true; };
  EXPECT_EQ(CheckRule(list.rules[1], text, RuleEnvironment{}, no_siblings), RuleOutcome::kPass);
  // An unknown rule passes when checked, so a misspelt name shows up only through AllKnown.
  EXPECT_EQ(CheckRule(list.rules[5], text, RuleEnvironment{}, no_siblings), RuleOutcome::kPass);
  // Without a library rule installed, "connector-library" fails.
  EXPECT_EQ(CheckRule(list.rules[4], text, RuleEnvironment{}, no_siblings), RuleOutcome::kFail);
}

}  // namespace
}  // namespace loom

#include "support/record_checks.h"

namespace loom {
namespace {

// Item gets a check of its own although Sample holds it in three fields.
TEST(Record, SampleTablesRoundTrip) {
  test::CheckRecordTable<Item>();
  test::CheckRecordTable<Sample>();
}

}  // namespace
}  // namespace loom
