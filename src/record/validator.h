#pragma once

// The rule-driven walk over a record: fields in declaration order, nested
// records entered whatever their own rules, absent references judged by their
// first rule, present references seen through, and "dive" applying the rules
// after it to each element of a list or map. What the rules see of a value,
// and how a collection's elements are reached, is its codec's business
// (codecs.h); the walk only follows the codec's shape.

#include <string>
#include <string_view>

#include "record/codecs.h"
#include "record/field.h"
#include "record/rule_check.h"
#include "record/value_types.h"
#include "record/walk_state.h"

namespace loom {

namespace validator {

template <class T>
void ValidateValue(const T& value, const RuleList& rules, size_t first, std::string_view field,
                   const SiblingEmpty& siblings, WalkState& state);

/// Whether a secure value is left for a later check, as `env` says.
inline bool LeftUnchecked(const std::string& value, const RuleEnvironment& env) {
  return env.secret_left_unchecked && env.secret_left_unchecked(value);
}
inline bool LeftUnchecked(const std::optional<std::string>& value, const RuleEnvironment& env) {
  return value && LeftUnchecked(*value, env);
}

/// Records a failure at the current location.
inline void Fail(const Rule& rule, const RuleSubject& subject, std::string_view field, WalkState& state) {
  state.out[state.location] = RuleMessage(rule, subject, field, state.location);
}

/// Runs rules[first...] on `subject`; "dive" hands the rest to the elements.
template <class T>
void RunRules(const T& value, const RuleSubject& subject, const RuleList& rules, size_t first,
              std::string_view field, const SiblingEmpty& siblings, WalkState& state) {
  for (size_t i = first; i < rules.rules.size(); ++i) {
    const Rule& rule = rules.rules[i];
    if (rule.kind == RuleKind::kDive) {
      // Only lists and maps have elements; for any other value "dive" just
      // ends the field's own rules.
      if constexpr (ValueCodec<T>::kShape == ValueShape::kCollection) {
        size_t base = state.location.size();
        std::string element_field;
        ValueCodec<T>::ForEachElement(value, [&](const std::string& index, const auto& element) {
          element_field.assign(field).append("[").append(index).append("]");
          state.location.append("[").append(index).append("]");
          ValidateValue(element, rules, i + 1, element_field, siblings, state);
          state.location.resize(base);
        });
      }
      return;
    }
    RuleOutcome outcome = CheckRule(rule, subject, state.env, siblings);
    if (outcome == RuleOutcome::kStop) return;
    if (outcome == RuleOutcome::kFail) {
      Fail(rule, subject, field, state);
      return;
    }
  }
}

/// Applies rules[first...] to one value as its codec's shape says.
template <class T>
void ValidateValue(const T& value, const RuleList& rules, size_t first, std::string_view field,
                   const SiblingEmpty& siblings, WalkState& state) {
  using Codec = ValueCodec<T>;
  if constexpr (Codec::kShape == ValueShape::kRecord) {
    Codec::Walk(value, state);
  } else if constexpr (Codec::kShape == ValueShape::kReference) {
    using Inner = typename T::value_type;
    if (value) {
      if constexpr (ValueCodec<Inner>::kShape == ValueShape::kRecord) {
        ValueCodec<Inner>::Walk(*value, state);
      } else {
        RunRules(value, Codec::Subject(value), rules, first, field, siblings, state);
      }
      return;
    }
    // An absent reference: nothing without rules or behind "omitempty"; rules in
    // order behind "required_with"; otherwise the first rule fails.
    if (first >= rules.rules.size() || rules.rules[first].kind == RuleKind::kOmitEmpty) return;
    if (rules.rules[first].kind == RuleKind::kRequiredWith) {
      RunRules(value, Codec::Subject(value), rules, first, field, siblings, state);
      return;
    }
    Fail(rules.rules[first], Codec::Subject(value), field, state);
  } else {
    RunRules(value, Codec::Subject(value), rules, first, field, siblings, state);
  }
}

}  // namespace validator

/// Walks `record`'s fields, adding failures under `state.location`.
template <RecordType R>
void WalkRecord(const R& record, WalkState& state) {
  const auto& table = R::Fields();
  SiblingEmpty siblings = [&](std::string_view name) {
    bool empty = true;
    ForEachField(table, [&](const auto& field) {
      using Codec = ValueCodec<typename std::decay_t<decltype(field)>::Value>;
      if (field.name == name) empty = Codec::IsZero(record.*(field.member));
    });
    return empty;
  };
  size_t base = state.location.size();
  ForEachField(table, [&](const auto& field) {
    if (field.rules.skip) return;
    if constexpr (SecureValue<typename std::decay_t<decltype(field)>::Value>) {
      if (field.secure && validator::LeftUnchecked(record.*(field.member), state.env)) return;
    }
    state.location.append(".").append(field.name);
    validator::ValidateValue(record.*(field.member), field.rules, 0, field.name, siblings, state);
    state.location.resize(base);
  });
}

/// Validates a record on its own, its locations starting with its record name.
template <RecordType R>
ValidationResult ValidateRecord(const R& record, const RuleEnvironment& env) {
  ValidationResult out;
  WalkState state{std::string(R::kRecordName), out, env};
  WalkRecord(record, state);
  return out;
}

}  // namespace loom
