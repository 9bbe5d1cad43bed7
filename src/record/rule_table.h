#pragma once

// Every rule the validator knows, one row each: its name, what its parameter
// holds, how it judges a value and how its failure is worded. Parsing a rule
// list, checking a value and wording a failure all read this table.

#include <span>
#include <string_view>

#include "record/rule_check.h"
#include "record/rule_list.h"

namespace loom {

/// What a rule's parameter holds; also how a message shows it as {1}.
enum class RuleParam {
  kNone,        ///< no parameter
  kWords,       ///< words separated by spaces, shown as written ("oneof")
  kNumber,      ///< a number, or a duration text on a duration, shown measured ("3 items", "1,000")
  kFieldNames,  ///< names of sibling fields of the same record ("required_with")
};

/// A rule's message templates by the class of the value examined: {0} is the
/// field name, {1} the parameter. Booleans are worded as numbers. Rules
/// without templates get the generic "Key: ... tag" message.
struct RuleMessages {
  std::string_view text;
  std::string_view collection;
  std::string_view number;
};

/// One rule.
struct RuleDefinition {
  std::string_view name;  ///< as written in rule lists
  RuleKind kind;          ///< the kind rule lists resolve the name to
  RuleParam param;        ///< what the parameter holds
  /// Judges one value.
  RuleOutcome (*check)(const Rule& rule, const RuleSubject& subject, const RuleEnvironment& env,
                       const SiblingEmpty& sibling_empty);
  RuleMessages messages;  ///< empty for the generic message
};

/// The rows, in the order of RuleKind.
std::span<const RuleDefinition> RuleTable();
/// The row named `name`, or null for a name no rule has.
const RuleDefinition* FindRule(std::string_view name);
/// The row of `kind`, or null for RuleKind::kUnknown.
const RuleDefinition* RuleOf(RuleKind kind);

}  // namespace loom
