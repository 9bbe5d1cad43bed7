/*
 * Pins the exact wording of the messages for broken rules. A one-rule text goes through
 * RuleList::Parse, and RuleMessage turns the resulting rule, a subject from the test helpers, a
 * field name and a full location into one sentence that is compared whole. The sentence depends on
 * the rule, its parameter and the class of the subject, so the same rule appears with texts, lists
 * and numbers. FormatRuleNumber, which groups the digits of a parameter, is tested on its own at
 * the end.
 */
#include "record/rule_check.h"

#include <gtest/gtest.h>

#include <string>

#include "record/rule_list.h"
#include "support/rule_subjects.h"

namespace loom {
namespace {

using test::Items;
using test::Nanoseconds;
using test::Number;
using test::Text;

// RuleMessage words a rule without judging the value: lte=25 with the text "x" holds, yet it still
// yields "must be at maximum 25 characters in length". On texts max and lte differ ("a maximum of"
// against "at maximum"), while on lists both say "at maximum", so their templates cannot simply be
// merged.
TEST(RuleMessage, WordsEachRuleForTheClassOfTheValue) {
  struct Case {
    const char* rule;
    RuleSubject subject;
    // Goes into the message as it stands, so an element's index survives:
    // "OverridePoolConnectorIDs[1]" opens its sentence unchanged.
    const char* field;
    const char* message;
  } cases[] = {
      {"required", Text(""), "Name", "Name is a required field"},
      {"required", Items(0), "Connectors", "Connectors is a required field"},
      {"oneof=v1", Text("v2"), "SpecVersion", "SpecVersion must be one of [v1]"},
      {"oneof=Equal NotEqual In NotIn Exists DoesNotExists Gt Lt", Text("DoesNotExist"), "Operator",
       "Operator must be one of [Equal NotEqual In NotIn Exists DoesNotExists Gt Lt]"},
      {"oneof=alpha 'beta gamma'", Text("beta"), "Name", "Name must be one of [alpha 'beta gamma']"},
      {"oneof=1 2", Number(3), "Mode", "Mode must be one of [1 2]"},
      {"lowercase", Text("Card-Pool"), "Name", "Name must be a lowercase string"},
      {"lowercase", Text(""), "OverridePoolConnectorIDs[1]",
       "OverridePoolConnectorIDs[1] must be a lowercase string"},
      {"numeric", Text("1.5.2"), "Amount", "Amount must be a valid numeric value"},
      // Texts count characters, lists and maps count items, numbers are themselves.
      {"gt=0", Text(""), "APIKey", "APIKey must be greater than 0 characters in length"},
      {"gt=0", Items(0), "Connectors", "Connectors must contain more than 0 items"},
      {"gt=1", Number(1), "Count", "Count must be greater than 1"},
      {"gte=1", Text(""), "MerchantID", "MerchantID must be at least 1 character in length"},
      {"gte=2", Items(1), "Rules", "Rules must contain at least 2 items"},
      {"gte=0", Number(-1), "Priority", "Priority must be 0 or greater"},
      {"lt=10", Text("0123456789"), "Code", "Code must be less than 10 characters in length"},
      {"lt=1", Items(1), "Tags", "Tags must contain less than 1 item"},
      {"lt=5", Number(5), "Hour", "Hour must be less than 5"},
      {"lte=25", Text("x"), "ReportGroup", "ReportGroup must be at maximum 25 characters in length"},
      {"lte=3", Items(4), "Items", "Items must contain at maximum 3 items"},
      {"lte=23", Number(24), "TimeSyncHour", "TimeSyncHour must be 23 or less"},
      {"min=1", Text(""), "ID", "ID must be at least 1 character in length"},
      {"min=1", Items(0), "Numbered", "Numbered must contain at least 1 item"},
      {"min=0", Number(-1), "Uses", "Uses must be 0 or greater"},
      {"max=50", Text("x"), "MerchantID", "MerchantID must be a maximum of 50 characters in length"},
      {"max=1", Items(2), "Schedules", "Schedules must contain at maximum 1 item"},
      {"max=1000", Number(1001), "Weighting", "Weighting must be 1,000 or less"},
      // Numbers are grouped by thousands and keep the decimals of the parameter;
      // only 1 without decimals counts in the singular.
      {"max=1000", Text("x"), "Description", "Description must be a maximum of 1,000 characters in length"},
      {"max=1234567", Number(0), "Amount", "Amount must be 1,234,567 or less"},
      {"gte=-1000", Number(-1001), "Offset", "Offset must be -1,000 or greater"},
      {"max=1.5", Number(2), "Ratio", "Ratio must be 1.5 or less"},
      {"min=1.0", Text(""), "Code", "Code must be at least 1.0 characters in length"},
      {"gte=1s", Nanoseconds(0), "Delay", "Delay must be 1s or greater"},
      // The rules without a template of their own.
      {"required_with=Secret", Text(""), "Note",
       "Key: 'Sample.Note' Error:Field validation for 'Note' failed on the 'required_with' tag"},
      {"predicate-key", Text("charge.labels"), "Key",
       "Key: 'Sample.Note' Error:Field validation for 'Key' failed on the 'predicate-key' tag"},
      {"connector-library", Text("stripes"), "Library",
       "Key: 'Sample.Note' Error:Field validation for 'Library' failed on the 'connector-library' tag"},
  };
  for (const auto& c : cases) {
    RuleList list = RuleList::Parse(c.rule);
    // The next statement reads rules[0], so a text that parses to no rule has to end the test
    // here.
    ASSERT_EQ(list.rules.size(), 1u) << c.rule;
    // The location "Sample.Note" shows up just in the fallback sentences. Those also name the
    // field, and the two are independent: the predicate-key case has the field "Key" beside a
    // location ending in "Note".
    EXPECT_EQ(RuleMessage(list.rules[0], c.subject, c.field, "Sample.Note"), c.message) << c.rule;
  }
}

// The location is neither shortened nor derived from the field name: the index and every parent
// stay in the first quotes, and "Key" alone stands in the second.
TEST(RuleMessage, FallbackNamesTheWholeLocation) {
  RuleList list = RuleList::Parse("predicate-key");
  EXPECT_EQ(RuleMessage(list.rules[0], Text(""), "Key", "Definition.Selector.Expressions[0].Key"),
            "Key: 'Definition.Selector.Expressions[0].Key' Error:Field validation for 'Key' failed on the "
            "'predicate-key' tag");
}

// Grouping touches the digits before the point, so "1234.5678" becomes "1,234.5678". A minus is
// kept, a plus is dropped, and a text that is no plain number, such as "1h30m", comes back
// unchanged.
TEST(FormatRuleNumber, GroupsThousandsAndKeepsDecimals) {
  struct Case {
    const char* param;
    const char* shown;
  } cases[] = {
      {"0", "0"},          {"999", "999"},     {"1000", "1,000"},           {"86400000", "86,400,000"},
      {"-1000", "-1,000"}, {"+1000", "1,000"}, {"1234.5678", "1,234.5678"}, {"1h30m", "1h30m"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRuleNumber(c.param), c.shown) << c.param;
}

}  // namespace
}  // namespace loom
