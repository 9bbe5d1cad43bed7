#pragma once

// The rule-driven walk over a record: fields in declaration order, nested
// records entered whatever their own rules, absent references judged by their
// first rule, present references seen through, and "dive" applying the rules
// after it to each element of a list or map.

#include <map>
#include <string>
#include <string_view>

#include "record/field.h"
#include "record/rule_check.h"
#include "record/value_types.h"

namespace loom {

/// Validation failures: location ("Definition.MetaData.Name") to message.
using ValidationResult = std::map<std::string, std::string>;

/// Types that validate themselves (the polymorphic body slot of a document).
template <class T>
concept CustomValidatable = requires(const T t, std::string& location, ValidationResult& out,
                                     const RuleEnvironment& env) {
  t.ValidateInto(location, out, env);
};

/// One walk's shared state.
struct WalkState {
  std::string location;
  ValidationResult& out;
  const RuleEnvironment& env;
};

template <RecordType R>
void WalkRecord(const R& record, WalkState& state);

namespace validator {

template <class T>
struct IsCollection : std::bool_constant<IsVector<T>::value || IsIntMap<T>::value ||
                                         std::is_same_v<T, std::map<std::string, std::string>>> {};

/// A nullable list or map (absent is not a reference, it is an empty collection).
template <class T>
struct IsNullableCollection : std::false_type {};
template <class T>
struct IsNullableCollection<std::optional<T>> : IsCollection<T> {};

/// A reference: an optional value that is not a list or map.
template <class T>
struct IsReference : std::false_type {};
template <class T>
struct IsReference<std::optional<T>> : std::bool_constant<!IsCollection<T>::value> {};

/// True for the zero value, as "required", "omitempty" and "required_with" see it.
template <class T>
bool IsZero(const T& value) {
  if constexpr (CustomValidatable<T>) {
    return false;
  } else if constexpr (IsOptional<T>::value) {
    return !value.has_value();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.empty();
  } else if constexpr (std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (std::is_integral_v<T>) {
    return value == 0;
  } else if constexpr (std::is_same_v<T, Duration>) {
    return value.ns == 0;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return !value.data.has_value();
  } else {
    return false;
  }
}

/// What the rules see of a plain value.
template <class T>
RuleSubject Subject(const T& value) {
  RuleSubject s;
  s.empty = IsZero(value);
  if constexpr (std::is_same_v<T, std::string>) {
    s.value_class = RuleSubject::Class::kText;
    s.text = value;
  } else if constexpr (std::is_same_v<T, bool>) {
    s.value_class = RuleSubject::Class::kBool;
    s.number = value ? 1 : 0;
  } else if constexpr (std::is_integral_v<T>) {
    s.value_class = RuleSubject::Class::kNumber;
    s.number = value;
  } else if constexpr (std::is_same_v<T, Duration>) {
    s.value_class = RuleSubject::Class::kNumber;
    s.number = value.ns;
    s.is_duration = true;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    s.value_class = RuleSubject::Class::kCollection;
    s.size = value.data ? value.data->size() : 0;
  } else if constexpr (IsNullableCollection<T>::value) {
    s.value_class = RuleSubject::Class::kCollection;
    s.size = value ? value->size() : 0;
  }
  return s;
}

/// The class of a type's values, for an absent reference to it.
template <class T>
RuleSubject EmptySubject() {
  RuleSubject s = Subject(T{});
  s.empty = true;
  return s;
}

template <class T>
void ValidateValue(const T& value, const RuleList& rules, size_t first, std::string_view field,
                   const SiblingEmpty& siblings, WalkState& state);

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
      if constexpr (IsNullableCollection<T>::value) {
        if (!value) return;
        size_t base = state.location.size();
        std::string element_field;
        auto visit = [&](const std::string& index, const auto& element) {
          element_field.assign(field).append("[").append(index).append("]");
          state.location.append("[").append(index).append("]");
          ValidateValue(element, rules, i + 1, element_field, siblings, state);
          state.location.resize(base);
        };
        if constexpr (IsVector<typename T::value_type>::value) {
          for (size_t k = 0; k < value->size(); ++k) visit(std::to_string(k), (*value)[k]);
        } else {
          for (const auto& [key, element] : *value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) {
              visit(key, element);
            } else {
              visit(std::to_string(key), element);
            }
          }
        }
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

template <class T>
void ValidateValue(const T& value, const RuleList& rules, size_t first, std::string_view field,
                   const SiblingEmpty& siblings, WalkState& state) {
  if constexpr (CustomValidatable<T>) {
    value.ValidateInto(state.location, state.out, state.env);
  } else if constexpr (RecordType<T>) {
    WalkRecord(value, state);
  } else if constexpr (IsReference<T>::value) {
    using Inner = typename T::value_type;
    if (value) {
      if constexpr (RecordType<Inner>) {
        WalkRecord(*value, state);
      } else {
        RuleSubject subject = Subject(*value);
        subject.present_reference = true;
        RunRules(*value, subject, rules, first, field, siblings, state);
      }
      return;
    }
    // An absent reference: nothing without rules or behind "omitempty"; rules in
    // order behind "required_with"; otherwise the first rule fails.
    if (first >= rules.rules.size() || rules.rules[first].kind == RuleKind::kOmitEmpty) return;
    RuleSubject subject;
    if constexpr (!RecordType<Inner>) subject = EmptySubject<Inner>();
    if (rules.rules[first].kind == RuleKind::kRequiredWith) {
      RunRules(value, subject, rules, first, field, siblings, state);
      return;
    }
    Fail(rules.rules[first], subject, field, state);
  } else {
    RunRules(value, Subject(value), rules, first, field, siblings, state);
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
      if (field.name == name) empty = validator::IsZero(record.*(field.member));
    });
    return empty;
  };
  size_t base = state.location.size();
  ForEachField(table, [&](const auto& field) {
    if (field.rules.skip) return;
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
