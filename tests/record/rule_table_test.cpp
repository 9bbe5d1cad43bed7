/*
 * Checks what rules decide about values and how rule definitions are looked up. Rules parsed by
 * RuleList::Parse go to CheckRule together with a subject, an environment and a callback that says
 * whether a named sibling is empty. The large case table covers rules that need the value alone,
 * while separate tests supply siblings and an environment for the rules that ask them. The last
 * test checks both lookups against the rows of RuleTable.
 */
#include "record/rule_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "record/rule_check.h"
#include "record/rule_list.h"
#include "support/rule_subjects.h"

namespace loom {
namespace {

using test::Items;
using test::Nanoseconds;
using test::Number;
using test::Text;

// Works on its own copy of the subject and marks it as a reference that is present. The mark makes
// even an empty text count as a value: required passes and omitempty does not stop.
RuleSubject ReferenceTo(RuleSubject referenced) {
  referenced.present_reference = true;
  return referenced;
}

constexpr RuleOutcome kPass = RuleOutcome::kPass;
constexpr RuleOutcome kFail = RuleOutcome::kFail;
// The outcome of omitempty for an empty text, a zero or an absent list. It is neither a pass nor a
// failure, so a caller has to tell three outcomes apart.
constexpr RuleOutcome kStop = RuleOutcome::kStop;

// Items(std::nullopt) is an absent list and Items(0) a present one without items: required fails
// the first and passes the second. A duration parameter suits duration subjects alone, so gte=1s
// passes Nanoseconds(1000000000) but fails Number(1000000000). A parameter that cannot be read, as
// in gt=abc, fails the value.
TEST(RuleTable, EachRuleJudgesValuesAsDocumented) {
  struct Case {
    const char* rule;
    RuleSubject subject;
    RuleOutcome outcome;
  } cases[] = {
      {"required", Text(""), kFail},
      {"required", Text("a"), kPass},
      {"required", Number(0), kFail},
      {"required", Number(-1), kPass},
      {"required", Items(std::nullopt), kFail},
      {"required", Items(0), kPass},
      {"required", ReferenceTo(Text("")), kPass},
      {"omitempty", Text(""), kStop},
      {"omitempty", Number(0), kStop},
      {"omitempty", Items(std::nullopt), kStop},
      {"omitempty", Items(0), kPass},
      {"omitempty", ReferenceTo(Text("")), kPass},
      {"oneof=sandbox production", Text("sandbox"), kPass},
      {"oneof=sandbox production", Text("Sandbox"), kFail},
      {"oneof=sandbox production", Text("sandbox production"), kFail},
      {"oneof=a 'b c'", Text("b c"), kPass},
      {"oneof=0 15", Number(15), kPass},
      {"oneof=0 15", Number(5), kFail},
      // Texts are measured in code points: "é" is one character of two bytes.
      {"gt=0", Text(""), kFail},
      {"gt=0", Text("\xC3\xA9"), kPass},
      {"lte=1", Text("\xC3\xA9"), kPass},
      {"lt=2", Text("ab"), kFail},
      {"gte=2", Items(1), kFail},
      {"gte=2", Items(2), kPass},
      {"max=0", Items(0), kPass},
      {"min=0", Number(-1), kFail},
      {"max=1000", Number(1000), kPass},
      {"max=1000", Number(1001), kFail},
      {"gt=abc", Number(5), kFail},
      // Duration parameters are duration texts first, then whole numbers.
      {"gte=1s", Nanoseconds(999999999), kFail},
      {"gte=1s", Nanoseconds(1000000000), kPass},
      {"gte=0", Nanoseconds(-1), kFail},
      {"lte=1h30m", Nanoseconds(5400000000000), kPass},
      {"gte=1s", Number(1000000000), kFail},
      {"lowercase", Text("abc-1"), kPass},
      {"lowercase", Text("aBc"), kFail},
      {"lowercase", Text(""), kFail},
      {"lowercase", Text("\xC3\xA9t\xC3\xA9"), kPass},
      {"lowercase", Text("\xC3\x89t\xC3\xA9"), kFail},
      {"numeric", Text("42"), kPass},
      {"numeric", Text("+1.5"), kPass},
      {"numeric", Text("-0.25"), kPass},
      {"numeric", Text(""), kFail},
      {"numeric", Text("1."), kFail},
      {"numeric", Text(".5"), kFail},
      {"numeric", Text("1e5"), kFail},
      {"numeric", Text(" 1"), kFail},
      {"numeric", Number(7), kPass},
      {"dive", Text(""), kPass},
  };
  // True means the sibling is empty. No rule in this table names a sibling, so a constant answer
  // is enough.
  auto no_siblings = [](std::string_view) { return true; };
  for (const auto& c : cases) {
    RuleList list = RuleList::Parse(c.rule);
    ASSERT_EQ(list.rules.size(), 1u) << c.rule;
    EXPECT_EQ(CheckRule(list.rules[0], c.subject, RuleEnvironment{}, no_siblings), c.outcome)
        << c.rule << " on '" << c.subject.text << "' / " << c.subject.number;
  }
}

// The parameter is a list of names separated by spaces, and one filled sibling is enough to demand
// a value.
TEST(RuleTable, RequiredWithDemandsAValueOnceANamedSiblingHasOne) {
  RuleList list = RuleList::Parse("required_with=Username Password");
  const Rule& rule = list.rules[0];
  // Since true stands for empty, this reports Password as filled and Username as empty.
  auto only_password = [](std::string_view name) { return name != "Password"; };
  auto none = [](std::string_view) { return true; };
  EXPECT_EQ(CheckRule(rule, Text(""), RuleEnvironment{}, none), kPass);
  EXPECT_EQ(CheckRule(rule, Text(""), RuleEnvironment{}, only_password), kFail);
  EXPECT_EQ(CheckRule(rule, Text("x"), RuleEnvironment{}, only_password), kPass);
  EXPECT_EQ(CheckRule(rule, ReferenceTo(Text("")), RuleEnvironment{}, only_password), kPass);
}

TEST(RuleTable, CustomRulesAskTheEnvironment) {
  // The members are filled by position: the first function answers predicate-key, the second
  // connector-library. Both take a string_view and return bool, so swapping them would still
  // compile.
  RuleEnvironment env{[](std::string_view key) { return key == "now"; },
                      [](std::string_view library) { return library == "stripe"; }};
  RuleList list = RuleList::Parse("predicate-key,connector-library");
  auto none = [](std::string_view) { return true; };
  EXPECT_EQ(CheckRule(list.rules[0], Text("now"), env, none), kPass);
  EXPECT_EQ(CheckRule(list.rules[0], Text("Now"), env, none), kFail);
  EXPECT_EQ(CheckRule(list.rules[1], Text("stripe"), env, none), kPass);
  EXPECT_EQ(CheckRule(list.rules[1], Text("sandbox"), env, none), kFail);
  // Without the environment's rule, nothing passes.
  EXPECT_EQ(CheckRule(list.rules[0], Text("now"), RuleEnvironment{}, none), kFail);
}

// Comparing addresses shows that a lookup returns the table's own row. It also catches two rows
// sharing a name or a kind, because a lookup can return just one of them.
TEST(RuleTable, EveryRowIsFoundByItsNameAndItsKind) {
  // Bound by reference, because a copy of the row would have another address and fail both
  // comparisons.
  for (const RuleDefinition& row : RuleTable()) {
    EXPECT_EQ(FindRule(row.name), &row) << row.name;
    EXPECT_EQ(RuleOf(row.kind), &row) << row.name;
  }
  // Names are matched with their case, and a miss gives null.
  EXPECT_EQ(FindRule("Required"), nullptr);
  EXPECT_EQ(RuleOf(RuleKind::kUnknown), nullptr);
}

}  // namespace
}  // namespace loom
