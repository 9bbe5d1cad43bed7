#pragma once

// Applies one rule to one examined value and words its failure, as the
// rule's row in the rule table (rule_table.h) says. The walk over records
// (validator.h) decides which value each rule sees.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "record/rule_list.h"

namespace loom {

/// What a rule sees of the value it examines.
struct RuleSubject {
  enum class Class { kText, kNumber, kBool, kCollection };
  Class value_class = Class::kText;
  std::string_view text;           ///< texts
  int64_t number = 0;              ///< numbers and booleans (0 or 1)
  bool is_duration = false;        ///< numbers that count nanoseconds
  size_t size = 0;                 ///< elements of a list or map, bytes of a payload
  bool empty = true;               ///< the zero value: "", 0, false, absent
  bool present_reference = false;  ///< seen through a present reference
};

/// The outcome of one rule.
enum class RuleOutcome { kPass, kFail, kStop };

/// The custom rules and sibling lookups a check may need.
struct RuleEnvironment {
  std::function<bool(std::string_view)> predicate_key;      ///< the "predicate-key" rule
  std::function<bool(std::string_view)> connector_library;  ///< the "connector-library" rule
  /// Whether a secure field's value is left unchecked, as one that names the
  /// secret it stands for and is checked once that is read; none when empty.
  std::function<bool(std::string_view)> secret_left_unchecked = {};
};

/// Tells whether the sibling field `name` of the record being walked is
/// empty; fields that do not exist count as empty.
using SiblingEmpty = std::function<bool(std::string_view name)>;

/// Applies `rule` to `subject`; a rule of unknown name passes.
RuleOutcome CheckRule(const Rule& rule, const RuleSubject& subject, const RuleEnvironment& env,
                      const SiblingEmpty& sibling_empty);

/// The English message for `rule` failing on `subject` at `location`, whose
/// last step is `field`.
std::string RuleMessage(const Rule& rule, const RuleSubject& subject, std::string_view field,
                        std::string_view location);

/// Formats a rule parameter as messages show numbers: "1000" as "1,000",
/// keeping the decimals as written.
std::string FormatRuleNumber(std::string_view param);

/// Reads a comparison parameter: a duration text first when the value counts
/// nanoseconds, else a decimal number.
bool ReadRuleNumber(const std::string& param, bool duration, double& out);

}  // namespace loom
