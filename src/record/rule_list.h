#pragma once

// The rule lists attached to record fields ("required,gt=0",
// "oneof=sandbox production", "omitempty,dive,lowercase"), parsed once when a
// record's field table is built.

#include <string>
#include <string_view>
#include <vector>

namespace loom {

struct RuleDefinition;

/// The rules the validator knows, so that checks dispatch without comparing names.
enum class RuleKind {
  kUnknown,
  kRequired,
  kOmitEmpty,
  kDive,
  kOneOf,
  kGt,
  kGte,
  kLt,
  kLte,
  kMin,
  kMax,
  kLowercase,
  kNumeric,
  kRequiredWith,
  kPredicateKey,
  kConnectorLibrary,
};

/// One rule of a list: a bare name or a name with a parameter.
struct Rule {
  std::string name;                    ///< "required", "oneof", "gt", ...
  RuleKind kind = RuleKind::kUnknown;  ///< the rule `name` names
  /// The rule table's row of `name`, null for an unknown name; resolved once
  /// here so that checking a value needs no lookup.
  const RuleDefinition* definition = nullptr;
  std::string param;  ///< the text after "=", exactly as written; empty for bare rules
  /// The words of a "oneof" parameter or the field names of "required_with",
  /// with quotes removed.
  std::vector<std::string> words;
};

/// A parsed rule list.
struct RuleList {
  bool skip = false;        ///< the list "-": the field is never examined
  std::vector<Rule> rules;  ///< in the order written

  /// Parses `text`; an empty text gives an empty list.
  static RuleList Parse(std::string_view text);
  /// True when every rule name is one the validator knows.
  bool AllKnown() const;
};

/// Splits a "oneof" parameter into its words: single spaces separate them, and
/// a word written between single quotes may hold spaces.
std::vector<std::string> SplitRuleWords(std::string_view param);

}  // namespace loom
