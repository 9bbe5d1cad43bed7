#pragma once

// Values as the rules see them, built directly, for the tests of the rule
// checks and of the rule table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "record/rule_check.h"

namespace loom::test {

/// A text; empty when it holds no characters.
inline RuleSubject Text(std::string_view text) {
  RuleSubject s;
  s.value_class = RuleSubject::Class::kText;
  s.text = text;
  s.empty = text.empty();
  return s;
}

/// A whole number; empty when zero.
inline RuleSubject Number(int64_t n) {
  RuleSubject s;
  s.value_class = RuleSubject::Class::kNumber;
  s.number = n;
  s.empty = n == 0;
  return s;
}

/// A duration of `ns` nanoseconds.
inline RuleSubject Nanoseconds(int64_t ns) {
  RuleSubject s = Number(ns);
  s.is_duration = true;
  return s;
}

/// A list or map: absent, or given with `size` elements.
inline RuleSubject Items(std::optional<size_t> size) {
  RuleSubject s;
  s.value_class = RuleSubject::Class::kCollection;
  s.size = size.value_or(0);
  s.empty = !size.has_value();
  return s;
}

}  // namespace loom::test
