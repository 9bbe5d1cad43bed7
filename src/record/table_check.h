#pragma once

// The consistency check of a record's field table, which the tests run over
// every table. Mistakes in a table do not show at run time: the reader picks
// the first of two fields with the same key, a misspelt rule is never
// applied, a comparison with a parameter that is no number fails every
// value, and "required_with" treats a field it cannot find as empty, so it
// never demands anything.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "record/codecs.h"
#include "record/field.h"
#include "record/rule_check.h"
#include "record/rule_table.h"
#include "record/value_types.h"

namespace loom {

namespace table_check {

/// Whether the rules see values of T as counts of nanoseconds, so that a
/// comparison parameter may be a duration text ("1s").
template <class T>
bool CountsNanoseconds() {
  static const T empty{};
  return ValueCodec<T>::Subject(empty).is_duration;
}

/// Whether the rules after "dive" see values that count nanoseconds: the
/// elements of a list or map; any other value has no elements to see.
template <class T>
bool ElementsCountNanoseconds() {
  if constexpr (ValueCodec<T>::kShape == ValueShape::kCollection) {
    return CountsNanoseconds<typename ValueCodec<T>::Element>();
  } else {
    return CountsNanoseconds<T>();
  }
}

/// What is wrong with one rule of a record whose field names are `names`,
/// or the empty text; `counts_nanoseconds` tells whether the value the rule
/// examines is a duration.
std::string RuleProblem(const Rule& rule, bool counts_nanoseconds, const std::set<std::string_view>& names);

}  // namespace table_check

/// Every problem of R's field table, each as "<record>.<field>: <problem>";
/// none for a sound table.
template <RecordType R>
std::vector<std::string> FieldTableProblems() {
  std::vector<std::string> problems;
  std::set<std::string_view> keys, names;
  ForEachField(R::Fields(), [&](const auto& field) {
    std::string where = std::string(R::kRecordName) + "." + std::string(field.name) + ": ";
    if (!keys.insert(field.key).second)
      problems.push_back(where + "duplicate key \"" + std::string(field.key) + "\"");
    if (!names.insert(field.name).second) problems.push_back(where + "duplicate name");
    if (field.description.empty()) problems.push_back(where + "no description");
  });
  ForEachField(R::Fields(), [&](const auto& field) {
    using Value = typename std::decay_t<decltype(field)>::Value;
    std::string where = std::string(R::kRecordName) + "." + std::string(field.name) + ": ";
    bool after_dive = false;
    for (const Rule& rule : field.rules.rules) {
      bool nanoseconds = after_dive ? table_check::ElementsCountNanoseconds<Value>()
                                    : table_check::CountsNanoseconds<Value>();
      std::string problem = table_check::RuleProblem(rule, nanoseconds, names);
      if (!problem.empty()) problems.push_back(where + problem);
      if (rule.kind == RuleKind::kDive) after_dive = true;
    }
  });
  return problems;
}

}  // namespace loom
