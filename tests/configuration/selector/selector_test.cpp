/*
 * Covers the selector record from JSON text through decoding, validation and writing. The rule
 * cases go through one helper, which decodes the text and hands the record to the validator with
 * the real predicate key check. The expected results are exact, so a reworded message or an
 * additional entry fails a case.
 */
#include "configuration/selector/selector.h"

#include <gtest/gtest.h>

#include "configuration/selector/predicate_keys_validator.h"
#include "json/document.h"
#include "record/record_reader.h"
#include "record/record_writer.h"
#include "record/validator.h"
#include "support/record_checks.h"

namespace loom {
namespace {

TEST(Selector, RecordTables) {
  test::CheckRecordTable<Predicate>();
  test::CheckRecordTable<Selector>();
}

ValidationResult ValidateSelector(std::string_view text) {
  JsonDocument doc(text);
  auto value = doc.WholeValue();
  EXPECT_TRUE(value) << value.error().message;
  Selector selector;
  // The record name seeds the path, which is why expected locations start with `Selector`.
  ReadContext ctx{true, {Selector::kRecordName}};
  auto read = ReadValue(**value, selector, ctx);
  EXPECT_TRUE(read) << read.error().message;
  return ValidateRecord(selector, RuleEnvironment{PredicateKeysValidator, nullptr});
}

TEST(Selector, Rules) {
  // The list spells the negative form `DoesNotExists`, so the `DoesNotExist` of the case below is
  // rejected.
  const std::string kOperators = "Equal NotEqual In NotIn Exists DoesNotExists Gt Lt";
  struct Case {
    const char* selector;
    ValidationResult expected;
  } cases[] = {
      {"{}", {}},
      {"null", {}},
      {R"({"priority":0,"expressions":[{"key":"charge.label.vip","operator":"Equal","conversion":"",
           "values":null}]})",
       {}},
      {R"({"priority":-1})", {{"Selector.Priority", "Priority must be 0 or greater"}}},
      {R"({"expressions":[{"key":"charge.amount","operator":"DoesNotExist"}]})",
       {{"Selector.Expressions[0].Operator", "Operator must be one of [" + kOperators + "]"}}},
      {R"({"expressions":[{"key":"now","operator":"Gt","conversion":"timedow"}]})",
       {{"Selector.Expressions[0].Conversion",
         "Conversion must be one of [TimeDow TimeMonth DurationSeconds DurationHours DurationDays]"}}},
      {R"({"expressions":[{"key":"now","operator":"Gt","conversion":"TimeDow"},
                          {"key":"","operator":"In","values":[]}]})",
       {{"Selector.Expressions[1].Key",
         "Key: 'Selector.Expressions[1].Key' Error:Field validation for 'Key' "
         "failed on the 'predicate-key' tag"}}},
  };
  // Expressions are counted from zero: in the last case the first one is valid, so the single
  // entry names `Expressions[1]`.
  for (const auto& c : cases) EXPECT_EQ(ValidateSelector(c.selector), c.expected) << c.selector;
}

TEST(Selector, WritesEveryField) {
  Selector selector;
  // Creates the list with one default predicate; `values` stays unset and is written as null.
  selector.Expressions.emplace(1);
  selector.Expressions->front().Key = "now";
  EXPECT_EQ(RecordToJson(selector),
            R"({"priority":0,"expressions":[{"key":"now","operator":"","conversion":"","values":null}]})");
}

}  // namespace
}  // namespace loom
