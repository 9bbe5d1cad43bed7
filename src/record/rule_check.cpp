/*
 * Judges one value by one rule and words the failure, both through the row that the rule already
 * points to. CheckRule hands the value to the row's check function, which reads numeric limits
 * back through ReadRuleNumber. After a failure, RuleMessage picks the template for the value's
 * class and fills it with the field name and the parameter as Shown words it. Nothing is kept
 * between calls.
 */
#include "record/rule_check.h"

#include <algorithm>
#include <cstdlib>

#include "record/duration_text.h"
#include "record/rule_table.h"

namespace loom {
namespace {

using Class = RuleSubject::Class;

std::string Replace(std::string_view message, std::string_view field, std::string_view param) {
  std::string text(message);
  // Fills the first occurrence of a mark and leaves a template without it alone: "{0} must be {1}
  // or less" with "Age" and "1,000" gives "Age must be 1,000 or less".
  auto put = [&](std::string_view mark, std::string_view value) {
    size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
  };
  put("{0}", field);
  put("{1}", param);
  return text;
}

// The parameter as a message shows it: words as written; numbers grouped by
// thousands and, for texts and collections, counted in `unit` ("1 item",
// "2 characters").
std::string Shown(const RuleDefinition& row, const Rule& rule, std::string_view unit) {
  if (row.param != RuleParam::kNumber) return rule.param;
  std::string number = FormatRuleNumber(rule.param);
  if (unit.empty()) return number;
  // Compares the text as written, so "1" gives "1 item" but "1.0" gives "1.0 items".
  bool singular = rule.param == "1";
  return number + " " + std::string(unit) + (singular ? "" : "s");
}

}  // namespace

std::string FormatRuleNumber(std::string_view param) {
  size_t i = 0;
  std::string sign;
  if (!param.empty() && (param[0] == '-' || param[0] == '+')) {
    if (param[0] == '-') sign = "-";
    i = 1;
  }
  size_t dot = param.find('.', i);
  std::string_view whole = param.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  // Anything but plain digits before the dot, such as the duration "1m30s", goes back unchanged,
  // sign included.
  if (whole.empty() ||
      !std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(param);
  }
  std::string grouped;
  for (size_t k = 0; k < whole.size(); ++k) {
    // A comma goes in where the digits left are a multiple of three: "1234567" gets one before the
    // 2 and one before the 5. The test on k keeps "100" from becoming ",100".
    if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
    grouped += whole[k];
  }
  return sign + grouped + (dot == std::string_view::npos ? "" : std::string(param.substr(dot)));
}

bool ReadRuleNumber(const std::string& param, bool duration, double& out) {
  if (duration) {
    int64_t ns = 0;
    if (ParseDurationText(param, ns)) {
      out = static_cast<double>(ns);
      return true;
    }
  }
  char* end = nullptr;
  out = std::strtod(param.c_str(), &end);
  // The whole text must be consumed, so "10x" is refused. By then `out` has been overwritten, so
  // callers must look at the result first.
  return !param.empty() && end == param.c_str() + param.size();
}

RuleOutcome CheckRule(const Rule& rule, const RuleSubject& subject, const RuleEnvironment& env,
                      const SiblingEmpty& sibling_empty) {
  // Rules the table does not know are never applied; the field-table checks refuse them.
  return rule.definition ? rule.definition->check(rule, subject, env, sibling_empty) : RuleOutcome::kPass;
}

std::string RuleMessage(const Rule& rule, const RuleSubject& subject, std::string_view field,
                        std::string_view location) {
  const RuleDefinition* row = rule.definition;
  // Rows fill all three templates or none, so an empty text template stands for the whole row.
  if (row == nullptr || row->messages.text.empty()) {
    return "Key: '" + std::string(location) + "' Error:Field validation for '" + std::string(field) +
           "' failed on the '" + rule.name + "' tag";
  }
  switch (subject.value_class) {
    case Class::kText:
      return Replace(row->messages.text, field, Shown(*row, rule, "character"));
    case Class::kCollection:
      return Replace(row->messages.collection, field, Shown(*row, rule, "item"));
    default:
      return Replace(row->messages.number, field, Shown(*row, rule, ""));
  }
}

}  // namespace loom
