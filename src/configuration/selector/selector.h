#pragma once

// When a configuration object applies: a priority and predicate expressions
// over a charge, its current transaction and its payment method. loom only
// carries and checks selectors; the platform evaluates them.

#include <cstdint>
#include <string>
#include <string_view>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// One expression: a key, an operator, an optional conversion and values.
struct Predicate {
  std::string Key;
  std::string Operator;
  std::string Conversion;
  List<std::string> Values;

  static constexpr std::string_view kRecordName = "Predicate";
  /// The predicate's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Predicate, Key, "key", "predicate-key",
                   "The attribute of the charge, transaction or payment method that is tested"),
        LOOM_FIELD(Predicate, Operator, "operator",
                   "oneof=Equal NotEqual In NotIn Exists DoesNotExists Gt Lt",
                   "How the attribute is compared with the values"),
        LOOM_FIELD(Predicate, Conversion, "conversion",
                   "omitempty,oneof=TimeDow TimeMonth DurationSeconds DurationHours DurationDays",
                   "How the attribute is converted before it is compared, such as to a day of the week"),
        LOOM_FIELD(Predicate, Values, "values", "", "The values the attribute is compared with"));
    return fields;
  }
};

/// A priority and the expressions that must hold for the object to apply.
struct Selector {
  int32_t Priority = 0;
  List<Predicate> Expressions;

  static constexpr std::string_view kRecordName = "Selector";
  /// The selector's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(Selector, Priority, "priority", "gte=0",
                              "The configuration's priority among those whose conditions hold for a charge"),
                   LOOM_FIELD(Selector, Expressions, "expressions", "dive",
                              "The conditions that must all hold for the configuration to apply"));
    return fields;
  }
};

}  // namespace loom
