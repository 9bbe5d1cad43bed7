#pragma once

// The state one validation walk carries from record to record.

#include <map>
#include <string>

#include "record/rule_check.h"

namespace loom {

/// Validation failures: location ("Definition.MetaData.Name") to message.
using ValidationResult = std::map<std::string, std::string>;

/// One walk's shared state.
struct WalkState {
  /// Where the walk is: the record name and the field names stepped into since.
  std::string location;
  /// The failures found so far.
  ValidationResult& out;
  /// The custom rules in force.
  const RuleEnvironment& env;
};

}  // namespace loom
