#pragma once

// A command-line flag as the command table declares it. The value lands in one
// of the process-wide variables of cmd/flags.h.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace loom {

/// The variable a flag writes: a boolean, a text or a list of texts.
using FlagTarget = std::variant<bool*, std::string*, std::vector<std::string>*>;

/// One flag: its names, variable, default and help text.
struct Flag {
  std::string name{};           ///< long name, given as --name
  char shorthand = 0;           ///< one-letter form, given as -x; 0 when there is none
  FlagTarget target{};          ///< where the parsed value is stored
  std::string default_value{};  ///< the variable's value when the flag is not given, as text
  std::string help{};           ///< help text
};

/// True for a boolean flag, which may be given without a value.
bool IsBoolFlag(const Flag& flag);

/// The value type shown in help: "string", "strings", or empty for booleans.
std::string_view FlagTypeName(const Flag& flag);

/// The flag as error messages name it: "-R, --recursive", or "--name".
std::string FlagDisplayName(const Flag& flag);

}  // namespace loom
