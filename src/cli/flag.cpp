/*
 * Ties flags to the variables they write and gives their defaults, types and names as text. A
 * default is read from the variable when the flag is built, so flags must be built before parsing
 * changes those variables.
 */
#include "cli/flag.h"

#include <utility>

namespace loom {

namespace {

// The text of the value `target` holds, as help shows a default.
std::string ValueText(const FlagTarget& target) {
  if (auto* b = std::get_if<bool*>(&target)) return **b ? "true" : "false";
  if (auto* s = std::get_if<std::string*>(&target)) return **s;
  if (auto* list = std::get_if<std::vector<std::string>*>(&target)) {
    std::string joined;
    for (const std::string& item : **list) joined.append(joined.empty() ? "" : ",").append(item);
    return joined;
  }
  // Zero becomes empty text so that help shows no default; ResetFlag turns that empty text back
  // into 0.
  const int value = *std::get<IntTarget>(target).value;
  return value == 0 ? "" : std::to_string(value);
}

}  // namespace

Flag BoundFlag(std::string name, char shorthand, FlagTarget target, std::string help) {
  // This is a copy of the value as text, so later writes through `target` leave the default as it
  // was.
  std::string default_value = ValueText(target);
  return Flag{.name = std::move(name),
              .shorthand = shorthand,
              .target = target,
              .default_value = std::move(default_value),
              .help = std::move(help)};
}

Flag Completing(Flag flag, ValueCompletion values) {
  flag.values = std::move(values);
  return flag;
}

bool IsBoolFlag(const Flag& flag) { return std::holds_alternative<bool*>(flag.target); }

std::string_view FlagTypeName(const Flag& flag) {
  if (std::holds_alternative<std::string*>(flag.target)) return "string";
  if (std::holds_alternative<std::vector<std::string>*>(flag.target)) return "strings";
  if (std::holds_alternative<IntTarget>(flag.target)) return "int";
  return "";
}

std::string FlagDisplayName(const Flag& flag) {
  if (flag.shorthand == 0) return "--" + flag.name;
  // The braces build a string from three characters; adding the characters directly would sum
  // their codes.
  return std::string{'-', flag.shorthand, ','} + " --" + flag.name;
}

}  // namespace loom
