/*
 * Checks one rule of a field table: its row in the rule table says what parameter it takes, that
 * kind selects one check, and the first mismatch comes back as text, empty when there is none.
 */
#include "record/table_check.h"

namespace loom::table_check {

std::string RuleProblem(const Rule& rule, bool counts_nanoseconds, const std::set<std::string_view>& names) {
  const RuleDefinition* row = FindRule(rule.name);
  std::string quoted = "rule \"" + rule.name + "\"";
  // Must precede the switch, which reads the row.
  if (row == nullptr) return "unknown " + quoted;
  switch (row->param) {
    case RuleParam::kNone:
      if (!rule.param.empty()) return quoted + " takes no parameter";
      break;
    case RuleParam::kWords:
      if (rule.words.empty()) return quoted + " needs at least one word";
      break;
    case RuleParam::kNumber: {
      double n = 0;
      if (!ReadRuleNumber(rule.param, counts_nanoseconds, n)) {
        return quoted + " needs a number" + (counts_nanoseconds ? " or a duration" : "") + ", not \"" +
               rule.param + "\"";
      }
      break;
    }
    case RuleParam::kFieldNames:
      if (rule.words.empty()) return quoted + " needs a field name";
      for (const std::string& name : rule.words) {
        // Only the first unknown name is reported, so two misspelt names surface one at a time.
        if (!names.contains(name)) return quoted + " names \"" + name + "\", which is no field of the record";
      }
      break;
  }
  return "";
}

}  // namespace loom::table_check
