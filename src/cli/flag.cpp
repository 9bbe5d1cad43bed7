#include "cli/flag.h"

namespace loom {

bool IsBoolFlag(const Flag& flag) { return std::holds_alternative<bool*>(flag.target); }

std::string_view FlagTypeName(const Flag& flag) {
  if (std::holds_alternative<std::string*>(flag.target)) return "string";
  if (std::holds_alternative<std::vector<std::string>*>(flag.target)) return "strings";
  return "";
}

std::string FlagDisplayName(const Flag& flag) {
  if (flag.shorthand == 0) return "--" + flag.name;
  return std::string{'-', flag.shorthand, ','} + " --" + flag.name;
}

}  // namespace loom
